/*
 * Chooses per-card rendering preferences from the driver's vendor and renderer strings.
 * profileCard runs the profile scripts, which fill the two static lists through the addCardProfile
 * and addOSCardProfile console functions. It then applies the first matching card profile, or,
 * with no match, scores the GL extensions. Unless system profiling is disabled or the card equals
 * the one recorded in the defaults preferences, it then runs a performance script, applies the
 * first matching OS profile and records the card. Both lists are emptied at the end, so each call
 * relies on the scripts refilling them.
 */
#include "platform/cardProfiles.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/fileStream.h"
#include "core/strConvert.h"
#include "platform/glExtensions.h"
#include "platform/systemInfo.h"

namespace
{
/// Profile scripts are read whole from the game folder and evaluated.
void runScript(const std::string& fileName)
{
   // A missing file is skipped silently. The zero-filled buffer is one byte longer than the file,
   // so the text handed to eval ends in a NUL.
   FileStream stream;
   if (!stream.open(fileName, FileStream::ModeRead))
      return;
   uint32_t size = stream.getStreamSize();
   std::vector<char> text(size + 1, 0);
   if (size && !stream.readBytes(size, text.data()))
      return;
   stream.close();
   Con::call({"eval", text.data()});
}

// Vendor is a substring test, so an empty profile vendor matches every card; the renderer is a
// substring test unless the profile gives "*".
bool matches(const std::string& profileVendor, const std::string& profileRenderer, const char* vendor,
             const char* renderer)
{
   return std::strstr(vendor, profileVendor.c_str()) &&
          (profileRenderer == "*" || std::strstr(renderer, profileRenderer.c_str()));
}

// Profiles state what a card supports, while these preferences name what to disable, so the value
// is stored negated.
void setInverse(const char* name, bool value)
{
   Con::setBoolVar(name, !value);
}
} // namespace

namespace CardProfiles
{
// Function-local statics, filled by the console functions below and cleared at the end of
// profileCard.
std::vector<CardProfile>& cardProfiles()
{
   static std::vector<CardProfile> profiles;
   return profiles;
}

std::vector<OSCardProfile>& osCardProfiles()
{
   static std::vector<OSCardProfile> profiles;
   return profiles;
}

// Score bands: 0 to 33 low, 34 to 66 medium, 67 and up high.
const char* performanceScript(int score)
{
   if (score <= 33)
      return "LowProfile.cs";
   if (score <= 66)
      return "MediumProfile.cs";
   return "HighProfile.cs";
}

// Example: 700 MHz falls under 800 and adds 10.
int processorBonus(int megahertz)
{
   if (megahertz < 400)
      return 0;
   if (megahertz < 600)
      return 5;
   if (megahertz < 800)
      return 10;
   return 15;
}

std::string systemProfileScript()
{
   // Every system this player runs on belongs to the line that started with
   // Windows 2000, the one the card profiles call "W2K".
   return std::string(Platform::getProcessorInfo().amd ? "AMD" : "Intel") + "W2KCardProfiles.cs";
}

void profileCard(const char* vendor, const char* renderer)
{
   runScript("CardProfiles.cs");
   runScript(systemProfileScript());

   // Only the first matching profile counts, so the order in which the scripts add profiles sets
   // priority.
   const CardProfile* match = nullptr;
   for (const CardProfile& p : cardProfiles())
      if (matches(p.vendor, p.renderer, vendor, renderer))
      {
         match = &p;
         break;
      }

   // With a match the score stays 0, so a match without proFile gets at most 15 from the processor
   // and always runs LowProfile.cs.
   int score = 0;
   if (match)
   {
      Con::setBoolVar("$pref::Video::safeModeOn", match->safeMode);
      setInverse("$pref::OpenGL::disableEXTCompiledVertexArray", match->lockArray);
      setInverse("$pref::OpenGL::disableSubImage", match->subImage);
      Con::setBoolVar("$pref::TS::fogTexture", match->fogTexture);
      Con::setBoolVar("$pref::OpenGL::noEnvColor", match->noEnvColor);
      Con::setBoolVar("$pref::Video::clipHigh", match->clipHigh);
      // Only one old system needed the context kept across mode changes.
      Con::setBoolVar("$pref::Video::deleteContext", true);
      setInverse("$pref::OpenGL::disableARBTextureCompression", match->texCompress);
      Con::setBoolVar("$pref::Interior::lockArrays", match->interiorLock);
      Con::setBoolVar("$pref::TS::skipFirstFog", match->skipFirstFog);
      Con::setBoolVar("$pref::Video::only16", match->only16);
      Con::setBoolVar("$pref::OpenGL::noDrawArraysAlpha", match->noArraysAlpha);
   }
   else
   {
      // Unknown cards start in safe mode with the settings below, then get a score from the
      // detected extensions.
      Con::setBoolVar("$pref::Video::safeModeOn", true);
      Con::setBoolVar("$pref::OpenGL::disableEXTCompiledVertexArray", false);
      Con::setBoolVar("$pref::OpenGL::disableSubImage", false);
      Con::setBoolVar("$pref::TS::fogTexture", false);
      Con::setBoolVar("$pref::OpenGL::noEnvColor", false);
      Con::setBoolVar("$pref::Video::clipHigh", false);
      Con::setBoolVar("$pref::Video::deleteContext", true);
      Con::setBoolVar("$pref::OpenGL::disableARBTextureCompression", false);
      Con::setBoolVar("$pref::Interior::lockArrays", true);
      Con::setBoolVar("$pref::TS::skipFirstFog", false);
      Con::setBoolVar("$pref::Video::only16", false);
      Con::setBoolVar("$pref::OpenGL::noDrawArraysAlpha", false);

      const GLState& gl = gGLState;
      // Base 25, plus 25, 15 and 10 for the three main extensions and 5 for each of the five
      // others, up to 100. Example: multitexture and locked arrays alone give 65; at 700 MHz the
      // bonus makes 75, which selects HighProfile.cs.
      score = 25;
      if (gl.suppARBMultitexture)
         score += 25;
      if (gl.suppLockedArrays)
         score += 15;
      if (gl.suppVertexArrayRange)
         score += 10;
      for (bool feature : {gl.suppFXT1, gl.suppS3TC, gl.suppTextureCompression, gl.suppPackedPixels,
                           gl.suppTextureEnvCombine})
         if (feature)
            score += 5;
   }

   Con::setVar("$pref::Video::profiledVendor", vendor);
   Con::setVar("$pref::Video::profiledRenderer", renderer);

   // Runs only when the card differs from the stored defaults pair, so on the same card the
   // performance script and OS profile are not applied again; the pair is updated at the end of
   // this block.
   if (!Con::getBoolVar("$DisableSystemProfiling") &&
       (std::strcmp(vendor, Con::getVar("$pref::Video::defaultsVendor")) != 0 ||
        std::strcmp(renderer, Con::getVar("$pref::Video::defaultsRenderer")) != 0))
   {
      if (match && !match->proFile.empty())
         runScript(match->proFile + ".cs");
      else
         runScript(performanceScript(score + processorBonus(Platform::getProcessorInfo().megahertz)));

      // Without a matching OS profile all three stay true; the first match wins.
      bool allowOpenGL = true, allowD3D = true, preferOpenGL = true;
      for (const OSCardProfile& p : osCardProfiles())
         if (matches(p.vendor, p.renderer, vendor, renderer))
         {
            allowOpenGL = p.allowOpenGL;
            allowD3D = p.allowD3D;
            preferOpenGL = p.preferOpenGL;
            break;
         }
      Con::setBoolVar("$pref::Video::allowOpenGL", allowOpenGL);
      Con::setBoolVar("$pref::Video::allowD3D", allowD3D);
      Con::setBoolVar("$pref::Video::preferOpenGL", preferOpenGL);
      Con::setVar("$pref::Video::defaultsVendor", vendor);
      Con::setVar("$pref::Video::defaultsRenderer", renderer);
   }

   // Cleared so the next call does not see profiles added for this one; the scripts add them
   // again.
   cardProfiles().clear();
   osCardProfiles().clear();
}
} // namespace CardProfiles

// ---- console functions ------------------------------------------------------------

// addCardProfile(vendor, renderer, safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, texCompress, interiorLock, skipFirstFog, only16, noArraysAlpha, proFile)
EngineFunction(addCardProfile, void, 15, 15)
{
   // Arguments 2 to 13 map to the flags in the order listed; argument 14 names the performance
   // script.
   CardProfile p;
   p.vendor = args.text(0);
   p.renderer = args.text(1);
   bool* flags[] = {&p.safeMode,   &p.lockArray,     &p.subImage,    &p.fogTexture,
                    &p.noEnvColor, &p.clipHigh,      &p.deleteContext, &p.texCompress,
                    &p.interiorLock, &p.skipFirstFog, &p.only16,      &p.noArraysAlpha};
   for (int i = 0; i < 12; ++i)
      *flags[i] = args.getBool(2 + i);
   p.proFile = args.text(14);
   CardProfiles::cardProfiles().push_back(std::move(p));
}

// addOSCardProfile(vendor, renderer, allowOpenGL, allowD3D, preferOpenGL)
EngineFunction(addOSCardProfile, void, 5, 5)
{
   OSCardProfile p;
   p.vendor = args.text(0);
   p.renderer = args.text(1);
   p.allowOpenGL = args.getBool(2);
   p.allowD3D = args.getBool(3);
   p.preferOpenGL = args.getBool(4);
   CardProfiles::osCardProfiles().push_back(std::move(p));
}
