#pragma once
// The typed binding layer: how an engine class shows itself to scripts.
//
// A class's script face is a short table at the end of its .cpp:
//
//    void SimSet::declareFields()                    // fields, each member named once
//    {
//       Parent::declareFields();
//       CONSOLE_FIELD("count", TypeS32, mCount);     // refused unless mCount is an int32_t
//    }
//
//    // Member at an index, -1 with a message when out of range.
//    EngineMethod(SimSet, getObject, int32_t, 1, 1)
//    {
//       int32_t index = args.getInt(0);
//       ...
//    }
//
//    Con::callScriptMethod(this, "onMouseDown", modifiers, point, clicks);  // false: the handler deleted us
//
// EngineFunction and EngineMethod count script arguments only (not the
// function name, nor a method's object); Con::kNoLimit leaves a count open.
// The records they register are those of ConsoleFunction and ConsoleMethod
// with the hidden slots added, and an empty usage text: a command's
// one-line description is a comment beside its binding.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/simManager.h"
#include "console/simObjectPtr.h"
#include "core/strConvert.h"

namespace Con
{
/// An argument count without a limit.
constexpr int kNoLimit = -1;

/// The count a registration record holds: script arguments plus the hidden
/// slots (the name, and a method's object); 0 stands for no limit.
constexpr int registeredArgCount(int scriptArgs, int hiddenSlots)
{
   return scriptArgs == kNoLimit ? 0 : scriptArgs + hiddenSlots;
}

/// Number of blank-separated words (blank: space, tab, newline, return).
int wordCount(std::string_view text);

// ---- vector shapes ------------------------------------------------------------------------
// The engine's points, rectangles and colours (Point2F, Point2I, RectF,
// RectI, ColorI, ColorF) are recognised by their members, so this layer
// needs none of their headers.

template <class T, class E>
concept PointOf = std::is_standard_layout_v<T> && sizeof(T) == 2 * sizeof(E) && requires(T t) {
   { t.x } -> std::same_as<E&>;
   { t.y } -> std::same_as<E&>;
};
template <class T, class E>
concept Point3Of = std::is_standard_layout_v<T> && sizeof(T) == 3 * sizeof(E) && requires(T t) {
   { t.x } -> std::same_as<E&>;
   { t.y } -> std::same_as<E&>;
   { t.z } -> std::same_as<E&>;
};
template <class T, class E>
concept RectOf = sizeof(T) == 4 * sizeof(E) && requires(T t) {
   requires PointOf<std::remove_cvref_t<decltype(t.point)>, E>;
   requires PointOf<std::remove_cvref_t<decltype(t.extent)>, E>;
};
template <class T, class E>
concept ColorOf = std::is_standard_layout_v<T> && sizeof(T) == 4 * sizeof(E) && requires(T t) {
   { t.red } -> std::same_as<E&>;
   { t.green } -> std::same_as<E&>;
   { t.blue } -> std::same_as<E&>;
   { t.alpha } -> std::same_as<E&>;
};

template <class T, class E, size_t N>
constexpr bool kIsArrayOf = std::is_same_v<T, E[N]>;

// ---- console type storage ------------------------------------------------------------------
/// What a console type converts, for the compile-time check of field
/// declarations: `stores<T>` is true when a member of C++ type T is the
/// type's storage. A type without traits cannot be declared as a checked
/// field; subsystems that register their own types add traits for them.
template <int Type>
struct ConsoleTypeTraits;

template <class Storage>
struct ExactStorage
{
   template <class T>
   static constexpr bool stores = std::is_same_v<T, Storage>;
};

template <>
struct ConsoleTypeTraits<TypeU8> : ExactStorage<uint8_t>
{
};
template <>
struct ConsoleTypeTraits<TypeS32> : ExactStorage<int32_t>
{
};
template <>
struct ConsoleTypeTraits<TypeIntList> : ExactStorage<std::vector<int32_t>>
{
};
template <>
struct ConsoleTypeTraits<TypeBool> : ExactStorage<bool>
{
};
template <>
struct ConsoleTypeTraits<TypeBoolList> : ExactStorage<std::vector<bool>>
{
};
template <>
struct ConsoleTypeTraits<TypeF32> : ExactStorage<float>
{
};
template <>
struct ConsoleTypeTraits<TypeFloatList> : ExactStorage<std::vector<float>>
{
};
template <>
struct ConsoleTypeTraits<TypeString> : ExactStorage<InternedString>
{
};
template <>
struct ConsoleTypeTraits<TypeCaseString> : ExactStorage<InternedString>
{
};
template <>
struct ConsoleTypeTraits<TypeFilename> : ExactStorage<InternedString>
{
};
template <>
struct ConsoleTypeTraits<TypeSimObjectPtr> : ExactStorage<SimObjectPtr<SimObject>>
{
};
/// An int32_t, or an enumeration of that size.
template <>
struct ConsoleTypeTraits<TypeEnumVal>
{
   template <class T>
   static constexpr bool stores =
      std::is_same_v<T, int32_t> || (std::is_enum_v<T> && sizeof(T) == sizeof(int32_t));
};
template <class T>
constexpr bool isUnsignedWordEnum()
{
   if constexpr (std::is_enum_v<T>)
      return sizeof(T) == sizeof(uint32_t) && std::is_unsigned_v<std::underlying_type_t<T>>;
   else
      return false;
}
/// The 32-bit word that holds the flag bits.
template <>
struct ConsoleTypeTraits<TypeFlag>
{
   template <class T>
   static constexpr bool stores = std::is_same_v<T, uint32_t> || isUnsignedWordEnum<T>();
};
template <>
struct ConsoleTypeTraits<TypeColorI>
{
   template <class T>
   static constexpr bool stores = ColorOf<T, uint8_t> || kIsArrayOf<T, uint8_t, 4>;
};
template <>
struct ConsoleTypeTraits<TypeColorF>
{
   template <class T>
   static constexpr bool stores = ColorOf<T, float> || kIsArrayOf<T, float, 4>;
};
template <>
struct ConsoleTypeTraits<TypePoint2I>
{
   template <class T>
   static constexpr bool stores = PointOf<T, int32_t> || kIsArrayOf<T, int32_t, 2>;
};
template <>
struct ConsoleTypeTraits<TypePoint2F>
{
   template <class T>
   static constexpr bool stores = PointOf<T, float> || kIsArrayOf<T, float, 2>;
};
template <>
struct ConsoleTypeTraits<TypePoint3F>
{
   template <class T>
   static constexpr bool stores = Point3Of<T, float> || kIsArrayOf<T, float, 3>;
};
template <>
struct ConsoleTypeTraits<TypePoint4F>
{
   template <class T>
   static constexpr bool stores = kIsArrayOf<T, float, 4>;
};
template <>
struct ConsoleTypeTraits<TypeRectI>
{
   template <class T>
   static constexpr bool stores = RectOf<T, int32_t> || kIsArrayOf<T, int32_t, 4>;
};
template <>
struct ConsoleTypeTraits<TypeRectF>
{
   template <class T>
   static constexpr bool stores = RectOf<T, float> || kIsArrayOf<T, float, 4>;
};
template <>
struct ConsoleTypeTraits<TypeBox3F>
{
   template <class T>
   static constexpr bool stores = kIsArrayOf<T, float, 6>;
};

/// A field of console type `Type` over a member of C++ type `Member`: one
/// element when the member is the type's storage, N elements when it is an
/// array of N such storages.
template <int Type, class Member>
consteval int fieldElementCount()
{
   using Traits = ConsoleTypeTraits<Type>;
   if constexpr (Traits::template stores<Member>)
      return 1;
   else if constexpr (std::is_array_v<Member> && std::rank_v<Member> == 1 &&
                      Traits::template stores<std::remove_extent_t<Member>>)
      return static_cast<int>(std::extent_v<Member>);
   else
   {
      static_assert(Traits::template stores<Member>, "the console type does not convert this member's C++ type");
      return 0;
   }
}

// ---- arguments ------------------------------------------------------------------------------

/// The script arguments of an engine command, indexed from 0 (the hidden
/// slots are skipped). Readers of an absent argument give the fallback.
class ArgReader
{
public:
   ArgReader(int argc, const char** argv, int hiddenSlots) : mArgc(argc), mArgv(argv), mHidden(hiddenSlots) {}

   /// Number of script arguments.
   int count() const { return mArgc - mHidden; }
   bool has(int index) const { return index >= 0 && index < count(); }

   const char* text(int index, const char* fallback = "") const { return has(index) ? at(index) : fallback; }
   int32_t getInt(int index, int32_t fallback = 0) const
   {
      return has(index) ? StrConvert::toInt(at(index)) : fallback;
   }
   float getFloat(int index, float fallback = 0.0f) const
   {
      return has(index) ? static_cast<float>(StrConvert::toFloat(at(index))) : fallback;
   }
   double getDouble(int index, double fallback = 0.0) const
   {
      return has(index) ? StrConvert::toFloat(at(index)) : fallback;
   }
   bool getBool(int index, bool fallback = false) const
   {
      return has(index) ? StrConvert::toBool(at(index)) : fallback;
   }
   /// The object the argument names (by name, id or path), or none.
   SimObject* object(int index) const { return has(index) ? Sim::lookupObject(at(index)) : nullptr; }
   /// The object of class T the argument names, or none.
   template <class T>
   T* object(int index) const
   {
      return dynamic_cast<T*>(object(index));
   }

   /// The object of class T the argument names; otherwise prints `format`
   /// (normal level) with the command's name and the argument's text, as in
   /// "%s(): Invalid control: %s", and gives none.
   template <class T>
   T* objectOrReport(int index, const char* format) const
   {
      T* found = object<T>(index);
      if (!found)
         reportMissingObject(format, text(index));
      return found;
   }

   /// The script arguments from `index` on, as the command received them.
   std::span<const char* const> from(int index) const
   {
      return has(index) ? std::span<const char* const>(mArgv + mHidden + index, static_cast<size_t>(count() - index))
                        : std::span<const char* const>();
   }
   /// A method's object as the caller named it (argv[1]); "" for a function.
   const char* objectText() const { return mHidden >= 2 && mArgc >= 2 ? mArgv[1] : ""; }
   /// The name the command was called by.
   const char* commandName() const { return mArgc >= 1 ? mArgv[0] : ""; }

   // ---- vectors ----
   // A vector is one text of blank-separated numbers ("x y", "x y w h",
   // "r g b a"), read the way the console types read them. The ...OrArgs
   // forms also take one argument per number, as many scene and GUI methods
   // do: when argument `index` is a single word and every argument from it
   // on belongs to the vector. When fewer than `minimum` numbers are given
   // the reader prints `message` exactly (at `level`) and returns 0;
   // otherwise it returns how many numbers it read (at most out.size()).
   // Positions not read are 0.

   int floats(int index, std::span<float> out, size_t minimum, const char* message, int level = LevelError) const
   {
      return read(index, out, minimum, message, level, false);
   }
   int ints(int index, std::span<int32_t> out, size_t minimum, const char* message, int level = LevelError) const
   {
      return read(index, out, minimum, message, level, false);
   }
   int floatsOrArgs(int index, std::span<float> out, size_t minimum, const char* message,
                    int level = LevelError) const
   {
      return read(index, out, minimum, message, level, true);
   }
   int intsOrArgs(int index, std::span<int32_t> out, size_t minimum, const char* message,
                  int level = LevelError) const
   {
      return read(index, out, minimum, message, level, true);
   }

   /// "x y" into a Point2F or Point2I; false (out unchanged) after the message.
   template <class P>
   bool point(int index, P& out, const char* message, int level = LevelError) const
   {
      return readPoint(index, out, message, level, false);
   }
   template <class P>
   bool pointOrArgs(int index, P& out, const char* message, int level = LevelError) const
   {
      return readPoint(index, out, message, level, true);
   }
   /// "x y w h" into a RectF or RectI.
   template <class R>
   bool rect(int index, R& out, const char* message, int level = LevelError) const
   {
      return readRect(index, out, message, level, false);
   }
   template <class R>
   bool rectOrArgs(int index, R& out, const char* message, int level = LevelError) const
   {
      return readRect(index, out, message, level, true);
   }
   /// "r g b [a]" into a ColorI (0-255, alpha 255 when not given) or a
   /// ColorF (alpha 1 when not given); channels are stored as given.
   template <class C>
   bool color(int index, C& out, const char* message, int level = LevelError) const
   {
      return readColor(index, out, message, level, false);
   }
   template <class C>
   bool colorOrArgs(int index, C& out, const char* message, int level = LevelError) const
   {
      return readColor(index, out, message, level, true);
   }

   int argc() const { return mArgc; }
   const char** argv() const { return mArgv; }

private:
   const char* at(int index) const { return mArgv[mHidden + index]; }
   void reportMissingObject(const char* format, const char* argument) const;
   int read(int index, std::span<float> out, size_t minimum, const char* message, int level, bool separate) const;
   int read(int index, std::span<int32_t> out, size_t minimum, const char* message, int level,
            bool separate) const;

   template <class P>
   bool readPoint(int index, P& out, const char* message, int level, bool separate) const
   {
      using E = std::remove_cvref_t<decltype(out.x)>;
      static_assert(PointOf<P, E>, "a point has members x and y");
      E v[2] = {};
      if (!read(index, std::span<E>(v), 2, message, level, separate))
         return false;
      out.x = v[0];
      out.y = v[1];
      return true;
   }
   template <class R>
   bool readRect(int index, R& out, const char* message, int level, bool separate) const
   {
      using E = std::remove_cvref_t<decltype(out.point.x)>;
      static_assert(RectOf<R, E>, "a rectangle has a point and an extent");
      E v[4] = {};
      if (!read(index, std::span<E>(v), 4, message, level, separate))
         return false;
      out.point.x = v[0];
      out.point.y = v[1];
      out.extent.x = v[2];
      out.extent.y = v[3];
      return true;
   }
   template <class C>
   bool readColor(int index, C& out, const char* message, int level, bool separate) const
   {
      using E = std::remove_cvref_t<decltype(out.red)>;
      static_assert(ColorOf<C, E>, "a colour has members red, green, blue and alpha");
      constexpr bool kBytes = std::is_same_v<E, uint8_t>;
      using Number = std::conditional_t<kBytes, int32_t, float>;
      Number v[4] = {};
      int count = read(index, std::span<Number>(v), 3, message, level, separate);
      if (!count)
         return false;
      out.red = static_cast<E>(v[0]);
      out.green = static_cast<E>(v[1]);
      out.blue = static_cast<E>(v[2]);
      out.alpha = static_cast<E>(count > 3 ? v[3] : (kBytes ? Number(255) : Number(1)));
      return true;
   }

   int mArgc;
   const char** mArgv;
   int mHidden;
};

// ---- results --------------------------------------------------------------------------------
// Text results live in the return buffer until the next script call.

/// A copy of `text` in the return buffer (writable, for results edited in place).
char* textResult(std::string_view text);
/// "%d" through the integer type's writer; "%g" as the float type writes it.
const char* intResult(int32_t value);
const char* floatResult(double value);
/// A value's text through console type `Type`'s writer ("%f %f" for a
/// Point2F, "%d %d %d %d" for a RectI, ...).
template <int Type, class T>
const char* typedResult(const T& value)
{
   static_assert(ConsoleTypeTraits<Type>::template stores<T>, "the console type does not convert this value");
   return getTypeText(Type, const_cast<T*>(&value), 0);
}
template <class P>
   requires PointOf<P, float> || PointOf<P, int32_t>
const char* pointResult(const P& p)
{
   return typedResult<PointOf<P, float> ? TypePoint2F : TypePoint2I>(p);
}
template <class R>
   requires RectOf<R, float> || RectOf<R, int32_t>
const char* rectResult(const R& r)
{
   return typedResult<RectOf<R, float> ? TypeRectF : TypeRectI>(r);
}
template <class C>
   requires ColorOf<C, float> || ColorOf<C, uint8_t>
const char* colorResult(const C& c)
{
   return typedResult<ColorOf<C, float> ? TypeColorF : TypeColorI>(c);
}

// ---- calls into scripts -----------------------------------------------------------------------

/// The text form of one argument of a typed script call: texts as they
/// are, numbers as the console writes them ("%d", "%g"; booleans 1 or 0),
/// objects as their id (0 for none), points, rectangles and colours through
/// their console types' writers.
class ScriptArg
{
public:
   ScriptArg(const char* text) : mText(text ? text : "") {}
   ScriptArg(const std::string& text) : mText(text.c_str()) {}
   ScriptArg(bool value) : mText(value ? "1" : "0") {}
   template <std::integral T>
      requires(!std::is_same_v<T, bool>)
   ScriptArg(T value) : mText(mBuffer)
   {
      StrConvert::format(mBuffer, sizeof(mBuffer), "%lld", static_cast<long long>(value));
   }
   template <std::floating_point T>
   ScriptArg(T value) : mText(mBuffer)
   {
      StrConvert::formatFloat(mBuffer, static_cast<double>(value));
   }
   ScriptArg(const SimObject* object);
   template <class V>
      requires PointOf<V, float> || PointOf<V, int32_t> || RectOf<V, float> || RectOf<V, int32_t> ||
               ColorOf<V, float> || ColorOf<V, uint8_t>
   ScriptArg(const V& value) : mText(mBuffer)
   {
      const char* text;
      if constexpr (PointOf<V, float> || PointOf<V, int32_t>)
         text = pointResult(value);
      else if constexpr (RectOf<V, float> || RectOf<V, int32_t>)
         text = rectResult(value);
      else
         text = colorResult(value);
      copy(text);
   }
   ScriptArg(const ScriptArg&) = delete;
   ScriptArg& operator=(const ScriptArg&) = delete;

   const char* text() const { return mText; }

private:
   void copy(const char* text);

   const char* mText;
   char mBuffer[128];
};

namespace detail
{
bool callMethodTexts(SimObject* object, std::span<const char*> argv);
const char* callFunctionTexts(std::span<const char*> argv);
} // namespace detail

/// Calls the script method `method` of `object` with typed arguments;
/// nothing happens when no script defines it. True when the object is still
/// in the object system afterwards: a handler may delete anything, its own
/// object too, so a caller that gets false must not touch the object again.
template <class... Args>
bool callScriptMethod(SimObject* object, const char* method, const Args&... args)
{
   const ScriptArg texts[sizeof...(Args) + 1] = {ScriptArg(args)..., ScriptArg("")};
   const char* argv[sizeof...(Args) + 2];
   argv[0] = method;
   argv[1] = ""; // the object id goes here
   for (size_t i = 0; i < sizeof...(Args); ++i)
      argv[i + 2] = texts[i].text();
   return detail::callMethodTexts(object, std::span<const char*>(argv));
}

/// Calls the global function `name` with typed arguments; its result text,
/// valid until the next script call ("" when no function has that name,
/// after the console's "Unknown command." warning).
template <class... Args>
const char* callScriptFunction(const char* name, const Args&... args)
{
   const ScriptArg texts[sizeof...(Args) + 1] = {ScriptArg(args)..., ScriptArg("")};
   const char* argv[sizeof...(Args) + 1];
   argv[0] = name;
   for (size_t i = 0; i < sizeof...(Args); ++i)
      argv[i + 1] = texts[i].text();
   return detail::callFunctionTexts(std::span<const char*>(argv));
}
} // namespace Con

// ---- command bindings --------------------------------------------------------------------------

// Global function: EngineFunction(name, ReturnType, minArgs, maxArgs) { ... }
// The body sees `const Con::ArgReader& args`; args.text(0) is the first argument.
#define EngineFunction(name, returnType, minArgs, maxArgs)                                                  \
   static returnType ef_##name(const Con::ArgReader& args);                                                 \
   static returnType ef_##name##_caller(SimObject*, int argc, const char** argv)                            \
   {                                                                                                        \
      return ef_##name(Con::ArgReader(argc, argv, 1));                                                      \
   }                                                                                                        \
   static ConsoleConstructor ef_##name##_record(nullptr, #name, ef_##name##_caller, "",                    \
                                                Con::registeredArgCount(minArgs, 1),                        \
                                                Con::registeredArgCount(maxArgs, 1));                       \
   static returnType ef_##name([[maybe_unused]] const Con::ArgReader& args)

// Function in a namespace, called as Space::name(...) without an object:
// EngineNamespaceFunction(Space, name, ReturnType, minArgs, maxArgs) { ... }
// The body sees `const Con::ArgReader& args`; args.text(0) is the first argument.
#define EngineNamespaceFunction(space, name, returnType, minArgs, maxArgs)                                  \
   static returnType enf_##space##_##name(const Con::ArgReader& args);                                      \
   static returnType enf_##space##_##name##_caller(SimObject*, int argc, const char** argv)                 \
   {                                                                                                        \
      return enf_##space##_##name(Con::ArgReader(argc, argv, 1));                                           \
   }                                                                                                        \
   static ConsoleConstructor enf_##space##_##name##_record(#space, #name, enf_##space##_##name##_caller, "",\
                                                           Con::registeredArgCount(minArgs, 1),             \
                                                           Con::registeredArgCount(maxArgs, 1));            \
   static returnType enf_##space##_##name([[maybe_unused]] const Con::ArgReader& args)

// Method of an engine class: EngineMethod(ClassName, name, ReturnType, minArgs, maxArgs) { ... }
// The body sees `ClassName* object` and `const Con::ArgReader& args`.
#define EngineMethod(className, name, returnType, minArgs, maxArgs)                                         \
   static returnType em_##className##_##name(className* object, const Con::ArgReader& args);               \
   static returnType em_##className##_##name##_caller(SimObject* object, int argc, const char** argv)       \
   {                                                                                                        \
      return em_##className##_##name(static_cast<className*>(object), Con::ArgReader(argc, argv, 2));       \
   }                                                                                                        \
   static ConsoleConstructor em_##className##_##name##_record(#className, #name,                           \
                                                              em_##className##_##name##_caller, "",         \
                                                              Con::registeredArgCount(minArgs, 2),          \
                                                              Con::registeredArgCount(maxArgs, 2));         \
   static returnType em_##className##_##name([[maybe_unused]] className* object,                           \
                                             [[maybe_unused]] const Con::ArgReader& args)

// ---- field declarations -------------------------------------------------------------------------
// Inside a class's declareFields hook. The member is named once; a console
// type whose storage is not the member's C++ type does not compile. An
// array member declares one element per entry.

#define CONSOLE_FIELD(name, type, member, ...)                                                             \
   declareField(name, type, Offset(member, ThisClass),                                                     \
                Con::fieldElementCount<type, decltype(ThisClass::member)>(), nullptr __VA_OPT__(, ) __VA_ARGS__)

#define CONSOLE_ENUM_FIELD(name, member, enumTable, ...)                                                   \
   declareField(name, TypeEnumVal, Offset(member, ThisClass),                                              \
                Con::fieldElementCount<TypeEnumVal, decltype(ThisClass::member)>(),                        \
                enumTable __VA_OPT__(, ) __VA_ARGS__)

#define CONSOLE_FLAG_FIELD(name, member, flagMask, ...)                                                    \
   (static_cast<void>(Con::fieldElementCount<TypeFlag, decltype(ThisClass::member)>()),                    \
    declareFlagField(name, Offset(member, ThisClass), flagMask __VA_OPT__(, ) __VA_ARGS__))
