#pragma once
// Files the tests read from tests/fixtures/. The folder is compiled in
// rather than worked out from __FILE__: a shared compiler cache rewrites
// source paths to relative ones, and each test process runs in a private
// working folder.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Fixtures
{
/// tests/fixtures/<relative>.
std::filesystem::path path(const std::filesystem::path& relative);
/// The bytes of a fixture file; empty when it cannot be read.
std::vector<uint8_t> bytes(const std::filesystem::path& relative);
} // namespace Fixtures
