// Writes the seed corpus of every fuzz target, each file made by the engine's
// own writers or built from the documented layouts:
//   fuzz_seeds <source folder> <corpus folder>
// Script seeds are the repository's own scripts (script tests and bundled
// games) plus a few lines that reach corners of the grammar; compiled-script
// seeds are those scripts compiled; archives, journals and images are written
// here.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "addons/levelSetArchive.h"
#include "addons/lssCore.h"
#include "addons/lssEncoding.h"
#include "console/codeBlock.h"
#include "core/bitStream.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "dgl/imageBuilders.h"
#include "fuzzSupport.h"
#include "support/soundFixtures.h"
#include "platform/event.h"

namespace fs = std::filesystem;
using ImageBuild::Bytes;
using ImageBuild::put16le;
using ImageBuild::put32le;

namespace
{
// Root of the corpus, made absolute and set once in main before any maker runs; every seed lands
// in sOut/<target>/<name>, one folder per fuzz target.
fs::path sOut;
/// Larger scripts only slow the fuzzer down without reaching more code.
constexpr uintmax_t kMaxScriptSeed = 16 * 1024;

// The target's folder is created on each call, and an existing file of the same name is truncated.
// Rerunning the tool therefore overwrites the generated seeds but leaves any other files in the
// corpus in place.
void save(const std::string& target, const std::string& name, const Bytes& bytes)
{
   fs::create_directories(sOut / target);
   std::ofstream out(sOut / target / name, std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the view's bytes one for one. A std::string argument keeps embedded zero bytes, because
// the view carries its length; a C string literal stops at its first zero.
Bytes bytesOf(std::string_view text)
{
   return Bytes(text.begin(), text.end());
}

// ---- scripts and compiled scripts ----------------------------------------------------

const char* const kScriptLines[] = {
   "function f(%a, %b) { return %a @ %b SPC %a NL %b TAB 1; }\necho(f(1, 2));\n",
   "package P { function Foo::bar(%this) { Parent::bar(%this); } };\nactivatePackage(P);\n",
   "for (%i = 0; %i < 3; %i++) { if (%i == 1) continue; else break; }\n",
   "switch$ (%x) { case \"a\" or \"b\": %y = 1; case \"c\": %y = 2; default: %y = 3; }\n",
   "switch (%x) { case 1: %y = -%x; default: %y = ~%x; }\n",
   "%o = new ScriptObject(Name : Parent, 1, 2) { field = 1; arr[1, 2] = \"x\"; new SimSet(); };\n",
   "datablock SimDataBlock(D : E) { a = 'tag'; datablock = 2; };\n",
   "$a::b[1] += 0x1F; $c <<= 2; %d = !$e ? *%f : 1.5e3; %o.f[2] = {1, 2};\n",
   "%s = \"\\x41\\c1\\n\\t\\\"\" $= 'b' @ \"a\" !$= \"b\";\nwhile (%s) %s--;\n",
   "// only a comment\n",
   "%a = 1 +;\n",
};

// Gathers the built-in lines, three long-token scripts and every ".cs" file of at most 16 KB under
// tests/scripts and games. Each script becomes a "script" seed, and each one that compiles also
// becomes a "dso" seed.
void makeScriptSeeds(const fs::path& source)
{
   std::vector<Bytes> scripts;
   for (const char* line : kScriptLines)
      scripts.push_back(bytesOf(line));
   // Tokens past the scanner's 4,095-byte limit, and one just under it.
   scripts.push_back(bytesOf("%s = \"" + std::string(5000, 'x') + "\";\necho(%s);\n"));
   // A variable name of 4,200 characters, longer than the scanner's limit.
   scripts.push_back(bytesOf("$" + std::string(4200, 'v') + " = 1;\n"));
   // 4,090 characters plus the two quote marks is 4,092 bytes, three under the limit.
   scripts.push_back(bytesOf("%t = \"" + std::string(4090, 'y') + "\" @ 'tag';\n"));
   // Both folders are taken relative to the source folder given on the command line.
   for (const char* folder : {"tests/scripts", "games"})
   {
      std::error_code ec;
      // The error_code overloads turn a missing or unreadable folder into an empty walk instead of
      // an exception; the first error ends that folder's walk.
      for (fs::recursive_directory_iterator it(source / folder, ec), end; !ec && it != end; it.increment(ec))
      {
         // Skips folders, files of other extensions and scripts above kMaxScriptSeed.
         if (!it->is_regular_file() || it->path().extension() != ".cs" || it->file_size() > kMaxScriptSeed)
            continue;
         std::ifstream in(it->path(), std::ios::binary);
         // Reads the whole file as raw bytes, line ends and all.
         scripts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
   }

   // Counts only scripts that compile, so the "dso" seeds are numbered without gaps even when some
   // script, such as a deliberately broken line, fails to compile.
   int compiled = 0;
   for (size_t i = 0; i < scripts.size(); ++i)
   {
      // The text is converted to a std::string so that c_str() gives the compiler a terminated
      // buffer.
      save("script", "seed-" + std::to_string(i) + ".cs", scripts[i]);
      std::string text(scripts[i].begin(), scripts[i].end());
      Bytes dso;
      // Every script compiles under the same file name. The bytes are saved as they come out, and
      // the compiled-script target checks their first four bytes against the version word.
      if (CodeBlock::compileToBytes(intern("seed.cs"), text.c_str(), dso))
         save("dso", "seed-" + std::to_string(compiled++) + ".cs.dso", dso);
   }
}

// ---- zip archives -------------------------------------------------------------------

struct ZipMember
{
   // Only the name, content and method are set here; descriptor, extra and comment keep their
   // empty defaults unless a caller sets them afterwards.
   ZipMember(std::string name_, std::string content_, bool deflate_ = false)
      : name(std::move(name_)), content(std::move(content_)), deflate(deflate_)
   {
   }

   std::string name;
   std::string content;
   bool deflate = false;
   /// Sizes and checksum left to a descriptor after the data (flag bit 3).
   bool descriptor = false;
   // Raw extra-field bytes, written after the name in both the local and the central header.
   std::string extra;
   // Appears only in the central directory entry; local headers have no comment field.
   std::string comment;
};

// A window-bits value of -15 makes zlib emit raw deflate data without the zlib header and trailer,
// which is what zip method 8 stores.
Bytes rawDeflate(const std::string& content)
{
   z_stream z{};
   deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
   // deflateBound gives the largest possible output, so one Z_FINISH call can finish the stream.
   // The buffer is then cut down to total_out.
   Bytes out(deflateBound(&z, static_cast<uLong>(content.size())));
   z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
   z.avail_in = static_cast<uInt>(content.size());
   z.next_out = out.data();
   z.avail_out = static_cast<uInt>(out.size());
   deflate(&z, Z_FINISH);
   out.resize(z.total_out);
   deflateEnd(&z);
   return out;
}

/// An extra field block: one field of a given id holding the bytes.
std::string extraField(uint16_t id, const std::string& bytes)
{
   // Builds the little-endian id, a 16-bit length and the bytes. For example, 9 data bytes give a
   // 13-byte field.
   Bytes field;
   put16le(field, id);
   put16le(field, static_cast<uint32_t>(bytes.size()));
   ImageBuild::append(field, bytesOf(bytes));
   return std::string(field.begin(), field.end());
}

/// An archive as the common tools write one: local headers with their data
/// (and descriptors), the central directory, the end record and its
/// comment.
Bytes zipArchive(const std::vector<ZipMember>& members, const std::string& archiveComment = "")
{
   // Local records go into out as they are built. The central directory entries are built in
   // parallel in directory and appended after the last member's data.
   Bytes out, directory;
   for (const ZipMember& m : members)
   {
      const Bytes data = m.deflate ? rawDeflate(m.content) : bytesOf(m.content);
      // The checksum is taken over the uncompressed content, whichever method stores it.
      const uint32_t crc = static_cast<uint32_t>(
         crc32(0, reinterpret_cast<const Bytef*>(m.content.data()), static_cast<uInt>(m.content.size())));
      // Where this member's local header starts; the central directory entry points back to it.
      const uint32_t offset = static_cast<uint32_t>(out.size());
      // 8 is deflate and 0 is stored; no other method is written.
      const uint16_t method = m.deflate ? 8 : 0;
      // General-purpose flag bit 3, value 8: the sizes and checksum follow the data.
      const uint16_t flags = m.descriptor ? 8 : 0;
      const auto nameLength = static_cast<uint16_t>(m.name.size());
      const auto packed = static_cast<uint32_t>(data.size());
      const auto plain = static_cast<uint32_t>(m.content.size());

      // Local file header in standard order: signature, version needed, flags, method, time, date,
      // checksum, both sizes, name length and extra length.
      put32le(out, 0x04034b50);
      put16le(out, 20);
      put16le(out, flags);
      put16le(out, method);
      put16le(out, 0);
      put16le(out, 0x21);
      // With a descriptor, the local header's checksum and sizes are zero. The real values go only
      // into the descriptor after the data and into the central directory.
      put32le(out, m.descriptor ? 0 : crc);
      put32le(out, m.descriptor ? 0 : packed);
      put32le(out, m.descriptor ? 0 : plain);
      put16le(out, nameLength);
      put16le(out, static_cast<uint32_t>(m.extra.size()));
      ImageBuild::append(out, bytesOf(m.name));
      ImageBuild::append(out, bytesOf(m.extra));
      ImageBuild::append(out, data);
      if (m.descriptor)
      {
         // The descriptor carries its optional signature, then the checksum and the packed and
         // plain sizes.
         put32le(out, 0x08074b50);
         put32le(out, crc);
         put32le(out, packed);
         put32le(out, plain);
      }

      // Central directory header: signature, version made by, version needed, flags, method, time,
      // date, checksum, both sizes and the three lengths.
      put32le(directory, 0x02014b50);
      put16le(directory, 20);
      put16le(directory, 20);
      put16le(directory, flags);
      put16le(directory, method);
      put16le(directory, 0);
      put16le(directory, 0x21);
      put32le(directory, crc);
      put32le(directory, packed);
      put32le(directory, plain);
      put16le(directory, nameLength);
      put16le(directory, static_cast<uint32_t>(m.extra.size()));
      put16le(directory, static_cast<uint32_t>(m.comment.size()));
      // Disk number, internal attributes and external attributes are all zero, followed by the
      // local header's offset.
      put16le(directory, 0);
      put16le(directory, 0);
      put32le(directory, 0);
      put32le(directory, offset);
      ImageBuild::append(directory, bytesOf(m.name));
      ImageBuild::append(directory, bytesOf(m.extra));
      ImageBuild::append(directory, bytesOf(m.comment));
   }
   // The directory starts right after the last member's data.
   const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
   ImageBuild::append(out, directory);
   // End of central directory record: disk numbers are zero, and the entry count appears twice.
   // The counts are cast to 16 bits and the sizes to 32 bits, so nothing here writes the zip64
   // form.
   put32le(out, 0x06054b50);
   put16le(out, 0);
   put16le(out, 0);
   put16le(out, static_cast<uint16_t>(members.size()));
   put16le(out, static_cast<uint16_t>(members.size()));
   put32le(out, static_cast<uint32_t>(directory.size()));
   put32le(out, directoryOffset);
   put16le(out, static_cast<uint32_t>(archiveComment.size()));
   ImageBuild::append(out, bytesOf(archiveComment));
   return out;
}

/// Printable text that barely compresses, so that its deflated form is
/// about as long as the text.
std::string varied(size_t length)
{
   // A linear congruential generator with a fixed start, so every run of the tool writes the same
   // bytes. (state >> 16) % 95 added to ' ' gives characters from 32 to 126, the printable ASCII
   // range.
   std::string text(length, ' ');
   uint32_t state = 12345;
   for (char& c : text)
   {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(' ' + (state >> 16) % 95);
   }
   return text;
}

// The zip seeds range from the plain case (stored, deflated, folder entries, an empty archive) to
// members larger than a refill, data descriptors, extra fields and comments.
void makeZipSeeds()
{
   const std::string text = "function main() { echo(\"hello\"); }\n";
   // 9,000 bytes of 'a' in which every seventh byte is a letter chosen by its index: position 7 is
   // 'h' and position 14 is 'o'. The result is repetitive and deflates far below its size, unlike
   // varied().
   std::string long_(9000, 'a');
   for (size_t i = 0; i < long_.size(); i += 7)
      long_[i] = static_cast<char>('a' + i % 26);
   save("zip", "stored.zip", zipArchive({{"main.cs", text, false}, {"data/empty.txt", "", false}}));
   save("zip", "deflated.zip", zipArchive({{"main.cs", text, true}, {"data/long.txt", long_, true}}));
   // A directory entry ending in '/', a name with backslashes and a deflated file, all in one
   // archive.
   save("zip", "folders.zip",
        zipArchive({{"data/", "", false}, {"data\\sub\\a.png", "png", false}, {"b.cs", text, true}}));
   // No members: the archive is only the end record, 22 bytes.
   save("zip", "empty.zip", zipArchive({}));

   // Members past the inflater's and the stored window's 4 KB refills.
   const std::string big = varied(20000);
   // 20,000 bytes is five times the 4 KB windows, both stored and deflated.
   save("zip", "large-stored.zip", zipArchive({{"big.txt", big, false}, {"tail.cs", text, false}}));
   save("zip", "large-deflated.zip", zipArchive({{"big.txt", big, true}, {"tail.cs", text, true}}));
   // A deflated member with a descriptor, then a stored one, then a plain member after them.
   ZipMember described("described.cs", varied(6000), true);
   described.descriptor = true;
   ZipMember storedDescribed("stored-described.txt", text);
   storedDescribed.descriptor = true;
   save("zip", "descriptor.zip", zipArchive({described, storedDescribed, {"after.txt", text, false}}));
   ZipMember extras("extras.cs", text, true);
   // Two extra fields are concatenated into one block.
   extras.extra = extraField(0x5455, std::string("\x03\x00\x00\x00\x00\x00\x00\x00\x00", 9)) +
                  extraField(0x7875, std::string("\x01\x04\xe8\x03\x00\x00\x04\xe8\x03\x00\x00", 11));
   extras.comment = "member comment";
   // 5,000 stored bytes taken from the same incompressible text, with a 300-byte member comment.
   ZipMember commented("commented.txt", big.substr(0, 5000));
   commented.comment = std::string(300, 'c');
   save("zip", "extras.zip", zipArchive({extras, commented}));
   save("zip", "archive-comment.zip", zipArchive({{"main.cs", text, true}}, "an archive comment"));
}

// ---- journals -----------------------------------------------------------------------

void append(Bytes& out, const Event& event)
{
   // Appends one event exactly as serializeEvent writes it, the same form the journal target
   // checks each replayed record against.
   ImageBuild::append(out, serializeEvent(event));
}

/// The record exec writes for one script it read.
void appendScript(Bytes& out, const std::string& name, const std::string& text)
{
   // The name length is written as a single byte, so names must stay under 256 bytes. Then come
   // the name, a byte 1, a 32-bit little-endian length and the text.
   out.push_back(static_cast<uint8_t>(name.size()));
   ImageBuild::append(out, bytesOf(name));
   out.push_back(1);
   put32le(out, static_cast<uint32_t>(text.size()));
   ImageBuild::append(out, bytesOf(text));
}

// Each event is saved alone as event-<i>.jnl, and all of them are joined into session.jnl.
void makeJournalSeeds()
{
   NetAddress address;
   address.ip = {127, 0, 0, 1};
   address.port = 28000;
   const std::vector<Event> events = {
      InputEventRecord{0, 1.0f, InputDeviceType::Keyboard, InputObject::Key, 'a', 30, InputAction::Make, 0},
      InputEventRecord{0, -120.0f, InputDeviceType::Mouse, InputObject::ZAxis, 0, 0, InputAction::Move,
                       InputModifier::LCtrl},
      MouseMoveRecord{-5, 600, InputModifier::LShift},
      PacketReceiveRecord{address, {1, 2, 3, 4}},
      TimeTickRecord{16},
      ConsoleLineRecord{"exec(\"main.cs\");"},
      ConnectedReceiveRecord{7, {'G', 'E', 'T'}},
      ConnectedAcceptRecord{1, 2, address},
      ConnectedNotifyRecord{ConnectedNotifyRecord::Connected, 2},
      QuitRecord{},
   };
   Bytes all;
   for (size_t i = 0; i < events.size(); ++i)
   {
      Bytes one;
      append(one, events[i]);
      // A console line is followed by its script record, because the journal target reads the next
      // script record right after running a console line.
      if (events[i].type() == EventType::ConsoleLine)
         appendScript(one, "main.cs", "echo(1 + 2);\n");
      save("journal", "event-" + std::to_string(i) + ".jnl", one);
      ImageBuild::append(all, one);
   }
   save("journal", "session.jnl", all);

   // Input through the action maps: a handler that rebinds and pops its own
   // map during the press, presses and releases of every bound kind.
   Bytes input;
   // The console line is only the carrier: replaying it makes the target read the script record
   // after it, which defines the handlers before any input arrives.
   append(input, ConsoleLineRecord{"x"});
   // In the target, onFuzzKey is bound to "a" and onFuzzHat to "upov" in FuzzMap. Pressing either
   // one changes or deletes the map while that map is dispatching the press.
   appendScript(input, "main.cs",
                "function onFuzzKey(%v) { FuzzMap.unbind(keyboard, a); FuzzMap.bind(keyboard, c, onFuzzKey);"
                " FuzzMap.pop(); }\nfunction onFuzzHat(%v) { FuzzMap.delete(); }\n");
   // Keyboard records with no character, only a key code; a press carries the value 1 and anything
   // else carries 0.
   auto key = [](uint8_t action, uint16_t code, uint8_t modifier) {
      return InputEventRecord{0, action == InputAction::Make ? 1.0f : 0.0f, InputDeviceType::Keyboard,
                              InputObject::Key, 0, code, action, modifier};
   };
   // Each key press has a matching release. The joystick x value 0.05 lies inside the -0.1 to 0.1
   // dead zone of its binding in the target, and the y value 0.7 lies outside its -0.2 to 0.2
   // zone.
   const std::vector<InputEventRecord> presses = {
      key(InputAction::Make, 0x21, 0), key(InputAction::Break, 0x21, 0),
      key(InputAction::Make, 0x38, InputModifier::RCtrl), key(InputAction::Break, 0x38, 0),
      key(InputAction::Make, 0x57, InputModifier::LShift | InputModifier::RAlt), key(InputAction::Break, 0x57, 0),
      InputEventRecord{0, 0.05f, InputDeviceType::Joystick, InputObject::XAxis, 0, 0, InputAction::Move, 0},
      InputEventRecord{0, 0.7f, InputDeviceType::Joystick, InputObject::YAxis, 0, 0, InputAction::Move, 0},
      InputEventRecord{0, 1.0f, InputDeviceType::Joystick, InputObject::Pov, 0, 518, InputAction::Make, 0},
      InputEventRecord{0, 0.0f, InputDeviceType::Joystick, InputObject::Pov, 0, 518, InputAction::Break, 0},
      InputEventRecord{0, 1.0f, InputDeviceType::Mouse, InputObject::Button, 0, 256, InputAction::Make, 0},
      InputEventRecord{0, 0.0f, InputDeviceType::Mouse, InputObject::Button, 0, 256, InputAction::Break, 0},
   };
   for (const InputEventRecord& event : presses)
      append(input, event);
   save("journal", "input.jnl", input);

   // Input through the canvas: tab stops, the dialog's accelerator whose
   // command deletes the dialog, clicks, drags and the wheel, and a sleep
   // handler that deletes the canvas.
   Bytes gui;
   // Defines a command handler that deletes the dialog and a sleep callback that deletes the
   // canvas, so that deletions happen inside the canvas's own dispatch.
   append(gui, ConsoleLineRecord{"x"});
   appendScript(gui, "main.cs",
                "function onFuzzCommand(%n) { FuzzDialog.delete(); }\n"
                "function FuzzPage::onSleep(%this) { Canvas.delete(); }\n");
   // The mouse move to (20, 20) falls inside FuzzButton, which spans 10 to 110 across and 10 to 30
   // down. The press there, the move and the release then make a drag. The last console line is
   // answered by the script record appended after the list.
   const std::vector<Event> guiEvents = {
      Event(key(InputAction::Make, 0x02, 0)),
      Event(key(InputAction::Make, 0x02, InputModifier::LShift)),
      Event(key(InputAction::Repeat, 0x02, 0)),
      Event(MouseMoveRecord{20, 20, 0}),
      Event(InputEventRecord{0, 1.0f, InputDeviceType::Mouse, InputObject::Button, 0, 256, InputAction::Make, 0}),
      Event(MouseMoveRecord{300, 200, 0}),
      Event(InputEventRecord{0, 0.0f, InputDeviceType::Mouse, InputObject::Button, 0, 256, InputAction::Break, 0}),
      Event(InputEventRecord{0, 1.0f, InputDeviceType::Mouse, InputObject::Button, 0, 257, InputAction::Make, 0}),
      Event(InputEventRecord{0, -120.0f, InputDeviceType::Mouse, InputObject::ZAxis, 0, 0, InputAction::Move, 0}),
      Event(InputEventRecord{0, 12.0f, InputDeviceType::Mouse, InputObject::XAxis, 0, 0, InputAction::Move, 0}),
      Event(key(InputAction::Make, 0x58, InputModifier::LShift)),
      Event(key(InputAction::Make, 0x21, InputModifier::RCtrl)),
      Event(ConsoleLineRecord{"y"}),
   };
   for (const Event& event : guiEvents)
      append(gui, event);
   // In the target, FuzzPane is a child of FuzzPage, so this script asks for a page to be added
   // into its own child.
   appendScript(gui, "main.cs", "FuzzPane.add(FuzzPage);\n");
   save("journal", "gui.jnl", gui);
}

// ---- scenes -------------------------------------------------------------------------

/// Operation bytes of the scene target: its switch takes the first byte
/// modulo 25, the bytes after it are the operation's arguments.
void makeSceneSeeds()
{
   // Operation numbers of the scene target, named only where a seed uses them. Bytes such as 11 in
   // the sequences below are operations without a name here.
   enum : uint8_t
   {
      CreateObject = 0,
      CreateScene = 1,
      Add = 2,
      Remove = 3,
      Delete = 4,
      SafeDelete = 5,
      Mount = 6,
      Enable = 7,
      Position = 8,
      Size = 9,
      Step = 14,
      Initialise = 13,
      Collision = 20,
      Pick = 22,
      Cast = 23,
      HandlerAction = 24,
   };
   // Small values: a byte below 0x80 is half its doubled signed value.
   const Bytes setup = {CreateScene, 0, CreateObject, 0, CreateObject, 1, CreateObject, 2, Add, 0, 0, Add, 0, 1,
                        Enable,      2, 0,           Add,          0, 2};
   // Each variant copies the setup before appending, so no seed shares bytes written for another.
   Bytes stepping = setup;
   ImageBuild::append(stepping, Bytes{Position, 0, 20, 20, Size, 1, 40, 8, Step, 0, 10, Step, 0, 10});
   save("scene", "stepping.bin", stepping);
   Bytes mounting = setup;
   ImageBuild::append(mounting, Bytes{Mount, 1, 0, 0x0F, 2, 0, 0, Step, 0, 10, Remove, 0, Step, 0, 10});
   save("scene", "mounting.bin", mounting);
   Bytes deleting = setup;
   ImageBuild::append(deleting, Bytes{SafeDelete, 0, Step, 0, 10, Delete, 1, Initialise, 0, 40, 24, 1, 1, Step, 0, 10});
   save("scene", "deleting.bin", deleting);
   // Objects 0 and 1 send and receive with callbacks on; 0 runs into 1. The
   // handlers then delete the other side, or mount, while the pass runs.
   Bytes colliding = setup;
   ImageBuild::append(colliding, Bytes{Collision, 0, 0x5F, 0, 0, 0, 0, Collision, 1, 0x5F, 0, 0, 0, 0,
                                       Position, 1, 24, 0, Step, 0, 10, 11, 0, 40, 0, 0, 0, Pick, 0, 11,
                                       0x7C, 0, 0x10, 0, Cast, 0, 10});
   Bytes collidingDelete = colliding;
   ImageBuild::append(collidingDelete, Bytes{HandlerAction, 2, Step, 0, 10, Step, 0, 10});
   save("scene", "colliding-delete.bin", collidingDelete);
   Bytes collidingMount = colliding;
   ImageBuild::append(collidingMount, Bytes{HandlerAction, 4, Step, 0, 10, Step, 0, 10});
   save("scene", "colliding-mount.bin", collidingMount);
}

/// The physics target's two bodies: a shape byte (points - 1, bit 0x40 for
/// custom points), size, scale, position, rotation, density, velocity,
/// angular velocity, friction, restitution, relaxation; then dt, response
/// flags and a ray. A byte below 0x80 is a quarter of its doubled signed value.
void makePhysicsSeeds()
{
   // Fifteen bytes per body, in the order listed above: shape, size (40, 40), scale (2, 2),
   // position (x, 0), rotation, density, velocity (vx, 0), angular velocity, friction, restitution
   // and relaxation.
   auto body = [](uint8_t shape, int8_t x, int8_t vx) {
      return Bytes{shape, 40, 40, 2, 2, static_cast<uint8_t>(x), 0, 0, 1, static_cast<uint8_t>(vx), 0, 0, 2, 2, 1};
   };
   // Shape byte 3 means four points.
   Bytes boxes = body(3, 0, 40);
   ImageBuild::append(boxes, body(3, 48, 0));
   ImageBuild::append(boxes, Bytes{2, 3, 0x7C, 0, 0x04, 0});
   save("physics", "boxes.bin", boxes);
   // Shape byte 63 means 64 points, well below the custom-points bit 0x40.
   Bytes gons = body(63, 0, 60);
   ImageBuild::append(gons, body(63, 44, 0x70));
   ImageBuild::append(gons, Bytes{2, 7, 0, 0x7C, 0, 0x04});
   save("physics", "sixty-four-gons.bin", gons);
   // Shape bytes 0 and 1 give one and two points.
   Bytes point = body(0, 0, 40);
   ImageBuild::append(point, body(1, 20, 0));
   ImageBuild::append(point, Bytes{4, 1, 0, 0, 0, 0});
   save("physics", "point-and-segment.bin", point);
}

// ---- network packets ----------------------------------------------------------------

Bytes bitStreamBytes(const BitStream& stream)
{
   // Copies the buffer from its start up to the stream's current position.
   return Bytes(stream.getBuffer(), stream.getBuffer() + stream.getPosition());
}

/// The bitstream target reads a width (5 bits, minus one) and an operation (3
/// bits) before each value: 0 flag, 1 int, 2 unit float, 3 signed unit float,
/// 4 direction, 5 bits and bytes, 6 and 7 string.
void makeBitStreamSeeds()
{
   // Writes one packet with a string buffer set, the way the target's second pass reads it.
   uint8_t buffer[BitStream::kPacketSize] = {};
   char previous[256] = "";
   BitStream s(buffer, sizeof(buffer));
   s.setStringBuffer(previous);
   // Mirrors the target's loop, which reads getInt(5) + 1 as the width and then 3 bits as the
   // operation. For example, op(17, 1) writes 16 and then 1, so the target reads a 17-bit int, and
   // 12345 fits because 2^17 is 131,072.
   auto op = [&](uint32_t width, uint32_t which) {
      s.putInt(static_cast<int32_t>(width - 1), 5);
      s.putInt(static_cast<int32_t>(which), 3);
   };
   op(1, 0);
   s.putFlag(true);
   op(17, 1);
   s.putInt(12345, 17);
   op(8, 2);
   s.putUnitFloat(0.5f, 8);
   op(9, 3);
   s.putSignedUnitFloat(-0.25f, 9);
   op(10, 4);
   s.putDirection(Point3F(0.6f, 0.0f, 0.8f), 10);
   // "playerName", "playerScore" and "pl" share beginnings, one holds bytes above 0x7F and one
   // holds a percent sequence. Operation 6 reaches the target's string case, where the width does
   // not matter.
   for (const char* text : {"playerName", "playerScore", "pl", "\xFF\xFE raw", "a tagged %1 text"})
   {
      op(1, 6);
      s.writeString(text);
   }
   save("bitstream", "mixed.bin", bitStreamBytes(s));
}

/// The packet target splits its input at FF FE into datagrams: handshake
/// packets of every type and connection packets that fit the established
/// test pair (link 0, sequences near 1).
void makePacketSeeds()
{
   // Each datagram is written into its own fresh 256-byte buffer and cut at the position its
   // writer stopped at.
   auto packet = [](const std::function<void(BitStream&)>& write) {
      uint8_t buffer[256] = {};
      BitStream s(buffer, sizeof(buffer));
      write(s);
      return bitStreamBytes(s);
   };
   // Header fields in write order: two flags, 9-bit sequence and ack numbers, a 2-bit packet type
   // and two more fields that are always 1.
   auto header = [](BitStream& s, uint32_t seq, uint32_t ack, uint32_t type) {
      s.putFlag(true);
      s.putFlag(false);
      s.putInt(static_cast<int32_t>(seq), 9);
      s.putInt(static_cast<int32_t>(ack), 9);
      s.putInt(static_cast<int32_t>(type), 2);
      s.putInt(1, 3);
      s.putInt(1, 8);
   };
   // The marker goes between datagrams only, never after the last one.
   const Bytes marker = {0xFF, 0xFE};
   Bytes all;
   const std::vector<Bytes> datagrams = {
      packet([&](BitStream& s) { header(s, 2, 1, 0); s.putFlag(true); s.putInt(50, 10); s.putInt(300, 10);
                                 s.putFlag(false); s.writeString("payload text"); }),
      packet([&](BitStream& s) { header(s, 2, 1, 1); }),
      packet([&](BitStream& s) { header(s, 3, 1, 2); }),
      packet([](BitStream& s) { s.write(uint8_t(26)); s.write(uint32_t(5)); }),
      packet([](BitStream& s) { s.write(uint8_t(30)); s.write(uint32_t(0)); for (int i = 0; i < 4; ++i) s.write(uint32_t(i)); }),
      packet([](BitStream& s) { s.write(uint8_t(32)); s.write(uint32_t(3)); for (int i = 0; i < 4; ++i) s.write(uint32_t(i));
                                s.writeString("FuzzConnection"); s.write(uint32_t(0)); s.write(uint32_t(0)); }),
      packet([](BitStream& s) { s.write(uint8_t(34)); s.write(uint32_t(0)); s.writeString("CHR_INVALID"); }),
      packet([](BitStream& s) { s.write(uint8_t(36)); s.write(uint32_t(0)); }),
      packet([](BitStream& s) { s.write(uint8_t(38)); s.write(uint32_t(0)); s.writeString("bye"); }),
      packet([](BitStream& s) { s.write(uint8_t(12)); s.writeString("an info packet"); }),
   };
   for (size_t i = 0; i < datagrams.size(); ++i)
   {
      save("packet", "datagram-" + std::to_string(i) + ".bin", datagrams[i]);
      if (i)
         ImageBuild::append(all, marker);
      ImageBuild::append(all, datagrams[i]);
   }
   save("packet", "all.bin", all);
}

/// The query target takes a mode byte (bit 0: a master query, else a local
/// query; bit 1: compressed texts) and datagrams split at FF FE. The keys
/// are those the target's query uses: number 1, requests from 0x10000.
void makeQuerySeeds()
{
   // Every query datagram begins with a type byte, a flags byte and a 32-bit key, followed by the
   // body that the caller's function writes.
   auto packet = [](uint8_t type, uint8_t flags, uint32_t key, const std::function<void(BitStream&)>& write) {
      uint8_t buffer[BitStream::kPacketSize] = {};
      BitStream s(buffer, sizeof(buffer));
      s.write(type);
      s.write(flags);
      s.write(key);
      write(s);
      return bitStreamBytes(s);
   };
   // Calls the base Stream writer explicitly, bypassing BitStream's own writeString, so that these
   // texts use the plain stream form.
   auto raw = [](BitStream& s, const char* text) { s.Stream::writeString(text); };
   // Keys are passed in so that each response can be matched to a request key at or above 0x10000.
   auto pingResponse = [&](uint32_t key) {
      return packet(16, 2, key, [&](BitStream& s) { raw(s, "VER1"); s.write(uint32_t(1200)); raw(s, "Server"); });
   };
   auto infoResponse = [&](uint32_t key) {
      return packet(20, 2, key, [&](BitStream& s) {
         raw(s, "ctf");
         raw(s, "dm");
         raw(s, "arena.mis");
         for (uint8_t b : {1, 3, 16, 0})
            s.write(b);
         s.write(uint16_t(1000));
         raw(s, "info");
         s.write(uint16_t(5));
         s.writeBytes(5, "state");
      });
   };
   const Bytes requests[] = {
      packet(14, 2, 7, [](BitStream&) {}),
      packet(18, 0, 7, [](BitStream&) {}),
      packet(10, 2, 7, [](BitStream&) {}),
      packet(4, 0, 0, [&](BitStream& s) { s.write(uint8_t(1)); raw(s, "ctf"); s.write(uint8_t(1)); raw(s, "dm"); }),
   };
   // One mode byte, then the datagrams separated by FF FE.
   auto seed = [&](const char* name, uint8_t mode, std::vector<Bytes> datagrams) {
      Bytes out{mode};
      for (size_t i = 0; i < datagrams.size(); ++i)
      {
         if (i)
            ImageBuild::append(out, Bytes{0xFF, 0xFE});
         ImageBuild::append(out, datagrams[i]);
      }
      save("query", name, out);
   };
   // Mode 0 is a local query, so only ping and info responses are needed.
   seed("local.bin", 0, {pingResponse(0x10000), infoResponse(0x10003)});
   // Mode 1 is a master query, so a list datagram under the first request key comes first,
   // followed by responses under the next keys.
   seed("master.bin", 1,
        {packet(8, 2, 0x10000, [](BitStream& s) {
            for (uint8_t b : {1, 2, 1, 0, 127, 0, 0, 1, 0x8A, 0x13})
               s.write(b);
         }),
         pingResponse(0x10001), infoResponse(0x10002)});
   // Mode 2 sets the compressed-texts bit without the master bit.
   seed("requests.bin", 2, std::vector<Bytes>(std::begin(requests), std::end(requests)));
}

// ---- images -------------------------------------------------------------------------

/// The reader index the bitmap target takes from the first byte.
enum ImageReader : uint8_t
{
   // The order matches the bitmap target's table of readers, which it indexes by the first byte
   // modulo 6.
   ReaderPNG = 0,
   ReaderJPEG = 1,
   ReaderGIF = 2,
   ReaderBMP = 3,
   ReaderBm8 = 4,
   ReaderDbm = 5,
};

// Prefixes the file with its reader byte, so the target hands the rest to the intended reader.
void saveImage(const std::string& name, ImageReader reader, const Bytes& file)
{
   Bytes out{reader};
   ImageBuild::append(out, file);
   save("bitmap", name, out);
}

/// Runs one of the engine's writers into a byte vector.
template <class Write>
Bytes written(Write write)
{
   // A 1 MB buffer for each write. A failed write gives an empty seed, and a successful one is cut
   // down to the stream's position.
   Bytes buffer(1 << 20);
   MemStream stream(static_cast<uint32_t>(buffer.size()), buffer.data(), false, true);
   if (!write(stream))
      return {};
   buffer.resize(stream.getPosition());
   return buffer;
}

Bytes paletteBytes()
{
   // Colours are derived from the index with 8-bit truncation. For index 100 that gives 100, 155
   // and 300 mod 256 = 44, with full alpha.
   GPalette palette;
   for (uint32_t i = 0; i < GPalette::kColorCount; ++i)
      palette.colors[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255};
   return written([&](Stream& s) { return palette.write(s); });
}

/// PNG layouts the engine's writer never makes: every branch of the reader's
/// choice of format, with correct checksums.
void makePngVariantSeeds()
{
   // Builds rows of filler bytes sized from the format. For a one-bit grey image 9 pixels wide, (9
   // + 7) / 8 gives 2 bytes per row.
   auto png = [](uint8_t colorType, uint8_t bitDepth, uint32_t width, uint32_t height) {
      ImageBuild::Png p;
      p.width = width;
      p.height = height;
      p.colorType = colorType;
      p.bitDepth = bitDepth;
      const uint32_t rowBytes = (p.bitsPerPixel() * width + 7) / 8;
      for (uint32_t y = 0; y < height; ++y)
      {
         Bytes row(rowBytes);
         for (uint32_t i = 0; i < rowBytes; ++i)
            row[i] = static_cast<uint8_t>(y * 31 + i * 7);
         p.rows.push_back(row);
      }
      return p;
   };
   saveImage("rgb16.png", ReaderPNG, png(2, 16, 3, 2).build());
   saveImage("rgba16.png", ReaderPNG, png(6, 16, 2, 2).build());
   saveImage("grey-alpha16.png", ReaderPNG, png(4, 16, 2, 3).build());
   saveImage("grey-alpha.png", ReaderPNG, png(4, 8, 3, 3).build());
   saveImage("grey1.png", ReaderPNG, png(0, 1, 9, 2).build());
   // A grey transparency key is one 16-bit sample, two bytes in PNG's tRNS layout; the RGB key
   // below is three samples, six bytes.
   ImageBuild::Png greyKey = png(0, 8, 4, 2);
   greyKey.transparency = {0, 31};
   saveImage("grey-transparent.png", ReaderPNG, greyKey.build());
   ImageBuild::Png grey16Key = png(0, 16, 2, 2);
   grey16Key.transparency = {0, 7};
   saveImage("grey16-transparent.png", ReaderPNG, grey16Key.build());
   ImageBuild::Png rgbKey = png(2, 8, 2, 2);
   rgbKey.transparency = {0, 0, 0, 7, 0, 14};
   saveImage("rgb-transparent.png", ReaderPNG, rgbKey.build());
   // Three palette entries and no transparency chunk, so the reader takes the opaque palette path.
   ImageBuild::Png palette = png(3, 8, 3, 1);
   palette.rows = {{0, 1, 2}};
   palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
   saveImage("palette-opaque.png", ReaderPNG, palette.build());
   // More rows than the reader takes.
   saveImage("too-tall.png", ReaderPNG, png(0, 8, 1, 4100).build());
}

void makeImageSeeds()
{
   // Each bitmap is filled with i * 37 truncated to a byte, so neighbouring pixels differ.
   GBitmap rgb(5, 3, true, GBitmap::FormatRGB);
   GBitmap rgba(4, 4, false, GBitmap::FormatRGBA);
   GBitmap alpha(3, 2, false, GBitmap::FormatAlpha);
   for (GBitmap* b : {&rgb, &rgba, &alpha})
      for (uint32_t i = 0; i < b->getPixelBytes(); ++i)
         b->getBits()[i] = static_cast<uint8_t>(i * 37);
   saveImage("rgb.png", ReaderPNG, written([&](Stream& s) { return rgb.writePNG(s); }));
   saveImage("rgba.png", ReaderPNG, written([&](Stream& s) { return rgba.writePNG(s); }));
   saveImage("alpha.png", ReaderPNG, written([&](Stream& s) { return alpha.writePNG(s); }));
   saveImage("rgb.jpg", ReaderJPEG, written([&](Stream& s) { return rgb.writeJPEG(s); }));
   saveImage("alpha.jpg", ReaderJPEG, written([&](Stream& s) { return alpha.writeJPEG(s); }));

   // Four bits per pixel for 3 pixels is 12 bits, which round up to the 2 bytes each row holds.
   // The transparency list is shorter than the four-colour palette.
   ImageBuild::Png palettePng;
   palettePng.width = 3;
   palettePng.height = 2;
   palettePng.colorType = 3;
   palettePng.bitDepth = 4;
   palettePng.rows = {{0x01, 0x20}, {0x32, 0x10}};
   palettePng.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
   palettePng.transparency = {0, 128};
   saveImage("palette.png", ReaderPNG, palettePng.build());
   // Grey with alpha, so each six-byte row holds three pixels of two samples.
   ImageBuild::Png interlacedPng;
   interlacedPng.width = 3;
   interlacedPng.height = 2;
   interlacedPng.colorType = 4;
   interlacedPng.interlaced = true;
   interlacedPng.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
   saveImage("interlaced.png", ReaderPNG, interlacedPng.build());

   // The frame starts at column 1 and is 3 wide, so it ends exactly at the image's width of 4. Its
   // 6 indices fill 3 by 2 pixels, and the 12 colour bytes give 4 global colours.
   ImageBuild::Gif gif;
   gif.width = 4;
   gif.height = 3;
   gif.globalColors = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
   ImageBuild::GifFrame frame;
   frame.left = 1;
   frame.width = 3;
   frame.height = 2;
   frame.interlaced = true;
   frame.indices = {0, 1, 2, 3, 2, 1};
   gif.frames = {frame};
   saveImage("image.gif", ReaderGIF, gif.build());

   ImageBuild::Bmp bmp24;
   bmp24.width = 2;
   bmp24.height = 2;
   bmp24.fileRows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
   saveImage("rgb.bmp", ReaderBMP, bmp24.build());
   // The copy keeps the 2 by 2 size. Its palette is 8 bytes, two 4-byte BMP colour entries,
   // matching colorsUsed.
   ImageBuild::Bmp bmp8 = bmp24;
   bmp8.bitCount = 8;
   bmp8.colorsUsed = 2;
   bmp8.palette = {0, 0, 255, 0, 0, 255, 0, 0};
   bmp8.fileRows = {{0, 1}, {1, 0}};
   saveImage("palette.bmp", ReaderBMP, bmp8.build());

   // ".bm8": pixel bytes, width, height, bytes per pixel, mip count, the
   // level offsets, the palette, the pixels.
   Bytes bm8;
   // 10 pixel bytes: level 0 is 4 by 2 = 8 and level 1 is 2 by 1 = 2, at offsets 0 and 8 as
   // written below.
   put32le(bm8, 4 * 2 + 2 * 1);
   put32le(bm8, 4);
   put32le(bm8, 2);
   put32le(bm8, 1);
   put32le(bm8, 2);
   put32le(bm8, 0);
   put32le(bm8, 8);
   ImageBuild::append(bm8, paletteBytes());
   ImageBuild::append(bm8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
   saveImage("image.bm8", ReaderBm8, bm8);

   // ".dbm": version, format, pixel bytes, the pixels, width, height, mip
   // count, offset of level 0, the palette of palettized images.
   Bytes dbm;
   put32le(dbm, 1);
   put32le(dbm, GBitmap::FormatRGB);
   // 15 pixel bytes: a 2 by 2 RGB level 0 takes 12 and a 1 by 1 level 1 takes 3. The loop writes
   // exactly 15.
   put32le(dbm, 2 * 2 * 3 + 3);
   for (uint8_t i = 0; i < 15; ++i)
      dbm.push_back(i);
   put32le(dbm, 2);
   put32le(dbm, 2);
   put32le(dbm, 2);
   put32le(dbm, 0);
   saveImage("rgb.dbm", ReaderDbm, dbm);
   Bytes dbm8;
   put32le(dbm8, 1);
   put32le(dbm8, GBitmap::FormatPalettized);
   // Four index bytes for a single 2 by 2 level, followed by the palette that palettized images
   // carry.
   put32le(dbm8, 4);
   ImageBuild::append(dbm8, {3, 2, 1, 0});
   put32le(dbm8, 2);
   put32le(dbm8, 2);
   put32le(dbm8, 1);
   put32le(dbm8, 0);
   ImageBuild::append(dbm8, paletteBytes());
   saveImage("palette.dbm", ReaderDbm, dbm8);

   makePngVariantSeeds();

   // Four bytes per pixel, so each 8-byte row is two pixels with alpha values including 255, 128
   // and 0.
   ImageBuild::Bmp bmp32 = bmp24;
   bmp32.bitCount = 32;
   bmp32.fileRows = {{1, 2, 3, 255, 4, 5, 6, 128}, {7, 8, 9, 0, 10, 11, 12, 255}};
   saveImage("rgba.bmp", ReaderBMP, bmp32.build());
}

// ---- locale formatting and the maze matrix --------------------------------------------

void makeAddonSeeds()
{
   // Locale, digits, leading zero, grouping, orders, separator, buffer size, then the text.
   const Bytes header = {0, 2, 1, 3, 1, 1, 99, 99};
   // The header maps onto the target's first eight bytes: locale 0, 2 digits, leading zero on,
   // grouping 3, order bytes of 1 and a capacity byte of 99, giving a 100-byte buffer. Every text
   // goes through the number, currency, date and time formatters alike.
   for (std::string_view text : {"1234567.891", "-0.125", "dddd, MMMM d, yyyy 'g' gg", "h:mm:ss tt HH"})
   {
      Bytes seed = header;
      seed.insert(seed.end(), text.begin(), text.end());
      // Names come from the seed's length: 19, 14, 33 and 21. Two texts of the same length would
      // overwrite each other.
      save("localeformat", std::string("seed") + std::to_string(seed.size()), seed);
   }
   // Width, height, x1, y1, x2, y2 (16 bits each), then the cells.
   Bytes maze;
   // A 5 by 5 matrix, so the cell text below holds 25 values.
   for (int v : {5, 5, 2, 2, 0, 0})
      put16le(maze, static_cast<uint16_t>(v));
   ImageBuild::append(maze, bytesOf("0 0 0 0 0 0 1 1 1 0 0 1 0 0 0 0 1 0 1 1 0 0 0 0 0"));
   save("maze", "serpentine", maze);
   // Clipboard text: plain, accented, the euro sign, a character without a byte, a broken sequence.
   save("clipboard", "mixed", bytesOf("caf\xC3\xA9 \xE2\x82\xAC 5 \xE4\xB8\xAD \xC3"));

   // Level sets as the store writes them, with the key the target reads by.
   const std::string params = "<levelset ls_lc=\"31\"  ls_name=\"6e6f6e616d65\" >\n\t<level l_id=\"3132\" />\n</levelset>";
   Bytes levelSet;
   // Written with the same key "k" that the level-set target reads by; if the write fails, no seed
   // is saved.
   if (LevelSetArchive::write({{"params.xml", bytesOf(params)}, {"12", bytesOf("level twelve")}}, "k", levelSet))
      save("levelset", "twoEntries", levelSet);

   // Service replies: a tag byte (0 hex, 1 list, 2 headers), then the reply.
   const LssEncoding::TeaKey key = LssEncoding::teaKeyFromText(Lss::kDefaultServiceKey);
   const std::string replies[] = {
      std::string(1, '\0') + LssEncoding::encipherToHex("1", key),
      std::string(1, '\1') + "<lslist total=\"1\" page=\"1\" pages=\"1\">\n<levelset ls_sid=\"1\" "
                              "ls_name=\"Hills+%26+Dales\" ls_dateupload=\"05%2F03%2F2024%2414%3A07%3A09\"/>\n</lslist>",
      std::string(1, '\2') + "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nls_version: 3\r\n\r\n",
   };
   // The tag byte names each file reply0, reply1 or reply2. bytesOf keeps the leading zero byte
   // because the argument is a std::string.
   for (const std::string& reply : replies)
      save("lssreply", "reply" + std::to_string(static_cast<int>(reply[0])), bytesOf(reply));
   // Received bytes: the count of cut lengths, the lengths, then the stream.
   Bytes plain = {2, 7, 30};
   ImageBuild::append(plain, bytesOf("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nline\r\nlast"));
   save("http", "plain", plain);
   // Three cuts of 40, 9 and 1 bytes, so some pieces end in the middle of the headers and the
   // chunk sizes.
   Bytes chunked = {3, 40, 9, 1};
   ImageBuild::append(chunked, bytesOf("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                       "5\r\nab\ncd\r\n4\r\nef\ng\r\n0\r\n\r\n"));
   save("http", "chunked", chunked);
}
} // namespace

/// The first byte picks the reader (WAV, Ogg, module), the second a module's
/// start order.
void saveSound(const std::string& name, uint8_t reader, const SoundFixtures::Bytes& file)
{
   // Reader byte, then a module start order of 0, then the file.
   Bytes out{reader, 0};
   out.insert(out.end(), file.begin(), file.end());
   save("audio", name, out);
}

void makeSoundSeeds()
{
   using namespace SoundFixtures;
   saveSound("mono16.wav", 0, sineWav(400, 1, 22050, 16, 440));
   // Chunks other than "fmt " and "data" come before and after the sample data, so the reader must
   // pass over them.
   saveSound("stereo8.wav", 0,
             riff({chunk("fmt ", formatBody(2, 11025, 8, 2)), chunk("LIST", Bytes(5, 'x')),
                   chunk("data", sineSamples(300, 2, 11025, 8, 440)), chunk("smpl", Bytes(60, 0))}));
   saveSound("tone.ogg", 1, sineOgg(0.2, 2, 22050, 440));
   saveSound("tone.mod", 2, toneMod(254, 4));
}

// ---- the demo's session ---------------------------------------------------------------

/// The demo game's recorded session: a whole game's clicks, keys, stick moves
/// and console lines.
void makeDemoSeeds(const fs::path& source)
{
   // If the session file is missing, the read gives no bytes and no seed is written.
   std::ifstream in(source / "games/demo/session.jrn", std::ios::binary);
   Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   if (!bytes.empty())
      save("journal", "demo-session.jrn", bytes);
}

// ---- regression inputs ----------------------------------------------------------------

/// Each file under tests/fixtures/fuzz/<target>/ seeds that target; image
/// and sound files get the reader bytes their extensions name.
void makeFixtureSeeds(const fs::path& source)
{
   // Each subfolder name is taken as a target name, and its files are copied with a "fixture-"
   // prefix so they never replace a generated seed.
   std::error_code ec;
   for (fs::directory_iterator target(source / "tests/fixtures/fuzz", ec), end; !ec && target != end;
        target.increment(ec))
   {
      if (!target->is_directory())
         continue;
      const std::string name = target->path().filename().string();
      for (fs::directory_iterator it(target->path(), ec); !ec && it != end; it.increment(ec))
      {
         if (!it->is_regular_file())
            continue;
         std::ifstream in(it->path(), std::ios::binary);
         Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         const std::string file = "fixture-" + it->path().filename().string();
         const fs::path extension = it->path().extension();
         if (name == "bitmap")
         {
            static const std::pair<const char*, ImageReader> kExtensions[] = {
               {".png", ReaderPNG}, {".jpg", ReaderJPEG}, {".gif", ReaderGIF},
               {".bmp", ReaderBMP}, {".bm8", ReaderBm8},  {".dbm", ReaderDbm}};
            // A bitmap fixture whose extension is not in the table produces no seed.
            for (const auto& [known, reader] : kExtensions)
               if (extension == known)
                  saveImage(file, reader, bytes);
         }
         else if (name == "audio")
            saveSound(file, extension == ".wav" ? 0 : extension == ".ogg" ? 1 : 2, bytes);
         else
            save(name, file, bytes);
      }
   }
}
int main(int argc, char** argv)
{
   // Anything other than exactly two folders prints the usage and exits with status 2.
   if (argc != 3)
   {
      std::fprintf(stderr, "usage: fuzz_seeds <source folder> <corpus folder>\n");
      return 2;
   }
   const fs::path source = fs::absolute(argv[1]);
   // Must be set before any maker runs, since save builds every path from it.
   sOut = fs::absolute(argv[2]);
   // The engine starts before the makers, which call its script compiler and its writers.
   FuzzSupport::startEngine();
   makeScriptSeeds(source);
   makeZipSeeds();
   makeJournalSeeds();
   makeSceneSeeds();
   makePhysicsSeeds();
   makeBitStreamSeeds();
   makePacketSeeds();
   makeQuerySeeds();
   makeImageSeeds();
   makeSoundSeeds();
   makeAddonSeeds();
   makeDemoSeeds(source);
   makeFixtureSeeds(source);
   return 0;
}
