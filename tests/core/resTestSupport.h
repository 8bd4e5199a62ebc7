#pragma once
// Fixtures for file and archive tests: a fresh temporary folder that becomes
// the working folder, and zip archives written by Python's zipfile module or
// the zip tool, so that the reader is tested against archives it did not make.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ResTest
{
namespace fs = std::filesystem;

/// A temporary folder made the working folder while the object lives.
class TempFolder
{
public:
   TempFolder()
   {
      std::string pattern = (fs::temp_directory_path() / "restest-XXXXXX").string();
      std::vector<char> buffer(pattern.begin(), pattern.end());
      buffer.push_back(0);
      char* made = ::mkdtemp(buffer.data());
      EXPECT_NE(made, nullptr);
      mPath = fs::path(made ? made : ".").string();
      mPrevious = fs::current_path();
      fs::current_path(mPath);
   }
   ~TempFolder()
   {
      std::error_code ec;
      fs::current_path(mPrevious, ec);
      fs::remove_all(mPath, ec);
   }
   const std::string& path() const { return mPath; }

private:
   std::string mPath;
   fs::path mPrevious;
};

inline void writeFile(const std::string& path, std::string_view content)
{
   fs::path p(path);
   if (p.has_parent_path())
      fs::create_directories(p.parent_path());
   std::ofstream out(p, std::ios::binary);
   out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> readBytes(const std::string& path)
{
   std::string text = readFile(path);
   return std::vector<uint8_t>(text.begin(), text.end());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
   writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

struct Member
{
   std::string name;
   std::string content;
   /// "stored", "deflated" or "bzip2".
   std::string method = "deflated";
};

inline std::string hex(std::string_view bytes)
{
   static const char* digits = "0123456789abcdef";
   std::string out;
   for (unsigned char c : bytes)
   {
      out += digits[c >> 4];
      out += digits[c & 15];
   }
   return out;
}

/// Writes an archive with Python's zipfile module; false when Python failed.
inline bool makeZip(const std::string& zipPath, const std::vector<Member>& members, std::string_view comment = "")
{
   std::string script = "import zipfile, sys\n"
                        "methods = {'stored': zipfile.ZIP_STORED, 'deflated': zipfile.ZIP_DEFLATED, "
                        "'bzip2': zipfile.ZIP_BZIP2}\n"
                        "z = zipfile.ZipFile(sys.argv[1], 'w')\n";
   for (const Member& m : members)
      script += "z.writestr(zipfile.ZipInfo(bytes.fromhex('" + hex(m.name) + "').decode('latin-1')), bytes.fromhex('" +
                hex(m.content) + "'), compress_type=methods['" + m.method + "'])\n";
   if (!comment.empty())
      script += "z.comment = bytes.fromhex('" + hex(comment) + "')\n";
   script += "z.close()\n";
   std::string scriptPath = zipPath + ".py";
   writeFile(scriptPath, script);
   int rc = std::system(("python3 '" + scriptPath + "' '" + zipPath + "'").c_str());
   fs::remove(scriptPath);
   return rc == 0;
}

/// Offset of the first occurrence of a 4-byte signature at or after start.
inline size_t findSignature(const std::vector<uint8_t>& bytes, uint32_t signature, size_t start = 0)
{
   for (size_t i = start; i + 4 <= bytes.size(); ++i)
      if ((bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24) == signature)
         return i;
   return std::string::npos;
}

inline void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
   bytes[at] = static_cast<uint8_t>(value);
   bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
   for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;

/// Text that deflates well but not trivially, of a given length.
inline std::string sampleText(size_t length, unsigned seed = 1)
{
   std::string out;
   out.reserve(length);
   uint32_t state = seed * 2654435761u + 1;
   while (out.size() < length)
   {
      state = state * 1103515245u + 12345u;
      out += "word" + std::to_string((state >> 16) % 97) + ((state & 0x100) ? "\n" : " ");
   }
   out.resize(length);
   return out;
}

/// The CRC rule written out bit by bit, independent of the engine's table:
/// reflected polynomial 0xEDB88320 from the start value, no final complement.
inline uint32_t crcByHand(std::string_view bytes, uint32_t crc = 0xFFFFFFFFu)
{
   for (unsigned char b : bytes)
   {
      crc ^= b;
      for (int bit = 0; bit < 8; ++bit)
         crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
   }
   return crc;
}
} // namespace ResTest
