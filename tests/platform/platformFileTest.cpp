// The platform file calls beside File: renaming, removing and modification
// times, with names matched whatever their case on disk; and what the
// platform tells about the executable and the processor.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/platformFile.h"
#include "platform/systemInfo.h"

namespace
{
void writeText(const std::string& path, const std::string& text)
{
   std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(PlatformFile, RenameReplacesTheTargetWhateverTheCaseOfTheNames)
{
   writeText("Saved.tmp", "new");
   writeText("Saved.txt", "old");
   EXPECT_TRUE(Platform::renameFile("SAVED.TMP", "saved.TXT"));
   EXPECT_EQ(readText("Saved.txt"), "new");
   EXPECT_FALSE(Platform::isFile("Saved.tmp"));
   EXPECT_FALSE(Platform::renameFile("missing.tmp", "Saved.txt"));
   EXPECT_EQ(readText("Saved.txt"), "new");
}

TEST(PlatformFile, RemoveTakesAnExistingFileOnly)
{
   writeText("Gone.dso", "x");
   EXPECT_TRUE(Platform::removeFile("gone.DSO"));
   EXPECT_FALSE(Platform::isFile("Gone.dso"));
   EXPECT_FALSE(Platform::removeFile("Gone.dso"));
}

TEST(PlatformFile, ModifiedTimesKeepTheFileSystemsPrecision)
{
   // Two saves in the same second still compare in their order.
   writeText("first.cs", "a");
   writeText("second.cs", "b");
   const timespec first[2] = {{1000, 1}, {1000, 1}};
   const timespec second[2] = {{1000, 2}, {1000, 2}};
   ASSERT_EQ(utimensat(AT_FDCWD, "first.cs", first, 0), 0);
   ASSERT_EQ(utimensat(AT_FDCWD, "second.cs", second, 0), 0);
   int64_t a = 0, b = 0;
   ASSERT_TRUE(Platform::getModifiedTime("FIRST.cs", a));
   ASSERT_TRUE(Platform::getModifiedTime("second.cs", b));
   EXPECT_EQ(a, 1000 * int64_t(1000000000) + 1);
   EXPECT_LT(a, b);
   EXPECT_FALSE(Platform::getModifiedTime("none.cs", a));
}

TEST(PlatformSystem, ExecutableAndProcessorFacts)
{
   const std::string self = Platform::getExecutablePath();
   ASSERT_FALSE(self.empty());
   EXPECT_EQ(self.front(), '/');
   EXPECT_TRUE(self.ends_with("/engine_tests")) << self;

   const Platform::ProcessorInfo processor = Platform::getProcessorInfo();
   EXPECT_GE(processor.megahertz, 0);
#if defined(__x86_64__)
   // Every 64-bit x86 processor has both.
   EXPECT_TRUE(processor.mmx);
   EXPECT_TRUE(processor.sse);
#elif !defined(__i386__)
   EXPECT_FALSE(processor.mmx || processor.sse || processor.amd);
#endif
}
