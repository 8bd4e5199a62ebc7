#pragma once
// Assertions. Warnings are logged and the program goes on; the other kinds
// are logged, shown in a box unless $FP::DisableAsserts is set, and end the
// process with exit code 1 (a fatal one resumes when Retry is chosen).
#include <cstdint>

class PlatformAssert
{
public:
   enum Type
   {
      Unknown = 0,
      FatalISV = 1,
      Fatal = 2,
      Warning = 3,
   };

   /// The handler exists from library initialisation to shutdown; before it
   /// exists, reports only go to standard output.
   static void create();
   static void destroy();

   /// True while a report is being handled: the game ignores events then.
   static bool processing();

   static void report(Type type, const char* file, uint32_t line, const char* message);
   /// The kind's name as shown in reports ("Unknown", "Fatal-ISV", "Fatal", "Warning").
   static const char* typeName(Type type);
};

#define AssertFatal(condition, message)                                             \
   do                                                                                \
   {                                                                                 \
      if (!(condition))                                                              \
         PlatformAssert::report(PlatformAssert::Fatal, __FILE__, __LINE__, message); \
   } while (0)

#define AssertWarn(condition, message)                                                \
   do                                                                                  \
   {                                                                                   \
      if (!(condition))                                                                \
         PlatformAssert::report(PlatformAssert::Warning, __FILE__, __LINE__, message); \
   } while (0)

#define AssertISV(condition, message)                                                  \
   do                                                                                   \
   {                                                                                    \
      if (!(condition))                                                                 \
         PlatformAssert::report(PlatformAssert::FatalISV, __FILE__, __LINE__, message); \
   } while (0)
