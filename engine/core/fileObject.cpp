#include "core/fileObject.h"

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/resManager.h"

IMPLEMENT_CONOBJECT(FileObject);

FileObject::FileObject() = default;

FileObject::~FileObject() { close(); }

void FileObject::close()
{
   mStream.close();
   std::vector<char>().swap(mFileBuffer);
   mFileSize = 0;
   mReadPosition = 0;
}

bool FileObject::openForRead(const char* fileName)
{
   close();
   ResourceManager* rm = ResourceManager::get();
   std::vector<char> content;
   if (!rm || !rm->readFile(fileName, content))
      return false;
   mFileSize = static_cast<uint32_t>(content.size());
   content.push_back(0);
   mFileBuffer = std::move(content);
   return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   close();
   ResourceManager* rm = ResourceManager::get();
   if (!rm || !rm->openFileForWrite(mStream, fileName, append ? FileStream::ModeAppend : FileStream::ModeWrite))
      return false;
   if (append)
      mStream.setPosition(mStream.getStreamSize());
   return true;
}

const char* FileObject::readLine()
{
   if (mFileBuffer.empty())
      return "";
   char* buffer = mFileBuffer.data();
   uint32_t start = mReadPosition;
   uint32_t pos = start;
   while (pos < mFileSize && buffer[pos] != '\r' && buffer[pos] != '\n')
      ++pos;
   if (pos < mFileSize)
   {
      bool carriageReturn = buffer[pos] == '\r';
      buffer[pos++] = 0;
      if (carriageReturn && pos < mFileSize && buffer[pos] == '\n')
         ++pos;
   }
   mReadPosition = pos;
   return buffer + start;
}

void FileObject::writeLine(const char* text)
{
   if (mStream.isOpen())
      mStream.writeTextLine(text);
}

// ---- script bindings ---------------------------------------------------------------

// openForRead(fileName): Reads a file into memory for readLine.
EngineMethod(FileObject, openForRead, bool, 1, 1)
{
   return object->openForRead(args.text(0));
}

// openForWrite(fileName): Opens a file for writeLine, emptying it.
EngineMethod(FileObject, openForWrite, bool, 1, 1)
{
   return object->openForWrite(args.text(0));
}

// openForAppend(fileName): Opens a file for writeLine at its end.
EngineMethod(FileObject, openForAppend, bool, 1, 1)
{
   return object->openForWrite(args.text(0), true);
}

// isEOF(): Whether every line has been read.
EngineMethod(FileObject, isEOF, bool, 0, 0)
{
   return object->isEOF();
}

// readLine(): The next line of the file.
EngineMethod(FileObject, readLine, const char*, 0, 0)
{
   return object->readLine();
}

// writeLine(text): Writes the text and a line end.
EngineMethod(FileObject, writeLine, void, 1, 1)
{
   object->writeLine(args.text(0));
}

// close(): Closes the file.
EngineMethod(FileObject, close, void, 0, 0)
{
   object->close();
}
