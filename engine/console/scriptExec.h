#pragma once
// Script files on disk: where `exec` and `compile` find sources and compiled
// files. The few file operations they need sit behind these functions so that
// they can be routed through the resource manager without touching the rules
// of exec.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/stringTable.h"

/// Version word of compiled script files.
constexpr uint32_t kCompiledScriptVersion = 33;

/// Compiles text as a new unit and runs it, as CodeBlock::compileExec does;
/// false after a syntax error, when nothing ran.
bool runScriptText(InternedString fileName, const char* script, bool noCalls);

class Journal;

/// Journal playback: reads the record exec wrote for one script (its name,
/// whether it could be read, the text's length and the text). False on a
/// short read and for a script that was missing when the journal was made.
bool readJournalScript(Journal& journal, std::string& text);

namespace ScriptFiles
{
bool exists(const char* path);
/// Modification time with the file system's full precision (a source saved
/// in the same second as its compiled file must still count as newer);
/// false when the file is missing.
bool modifiedTime(const char* path, int64_t& time);
bool readBytes(const char* path, std::vector<uint8_t>& bytes);
bool writeBytes(const char* path, std::span<const uint8_t> bytes);
void remove(const char* path);
} // namespace ScriptFiles
