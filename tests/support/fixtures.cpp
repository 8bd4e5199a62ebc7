/*
 * Resolves fixture names against the compiled-in ENGINE_TEST_FIXTURES folder and reads whole files
 * as raw binary bytes; a file that cannot be opened yields an empty vector.
 */
#include "support/fixtures.h"

#include <fstream>
#include <iterator>

namespace Fixtures
{
std::filesystem::path path(const std::filesystem::path& relative)
{
   return std::filesystem::path(ENGINE_TEST_FIXTURES) / relative;
}

std::vector<uint8_t> bytes(const std::filesystem::path& relative)
{
   std::ifstream in(path(relative), std::ios::binary);
   return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace Fixtures
