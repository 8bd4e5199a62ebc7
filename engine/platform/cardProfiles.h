#pragma once
// Per-card preference profiles: profile scripts run at display start
// describe known cards (addCardProfile, addOSCardProfile), and profileCard
// applies the one matching the driver's vendor and renderer strings.
#include <string>
#include <vector>

struct CardProfile
{
   std::string vendor;
   std::string renderer; ///< "*" matches any renderer
   bool safeMode = false;
   bool lockArray = false;
   bool subImage = false;
   bool fogTexture = false;
   bool noEnvColor = false;
   bool clipHigh = false;
   bool deleteContext = false;
   bool texCompress = false;
   bool interiorLock = false;
   bool skipFirstFog = false;
   bool only16 = false;
   bool noArraysAlpha = false;
   std::string proFile; ///< performance script name without ".cs", may be empty
};

struct OSCardProfile
{
   std::string vendor;
   std::string renderer;
   bool allowOpenGL = true;
   bool allowD3D = true;
   bool preferOpenGL = true;
};

namespace CardProfiles
{
std::vector<CardProfile>& cardProfiles();
std::vector<OSCardProfile>& osCardProfiles();

/// Runs the profile scripts and applies the matching profile to the
/// preferences; both profile lists are empty afterwards.
void profileCard(const char* vendor, const char* renderer);

/// The performance script for a score when no profile names one.
const char* performanceScript(int score);
/// The extra score of a processor of the given speed.
int processorBonus(int megahertz);
/// "%s%sCardProfiles.cs": processor maker and system; empty where the
/// system runs none.
std::string systemProfileScript();
} // namespace CardProfiles
