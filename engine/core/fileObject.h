#pragma once
// FileObject: line-based access to text files for scripts. Reading takes the
// whole file through the resource manager (loose or zipped alike); writing
// goes through the manager's open-for-write, so scripts only ever write
// inside the game and data folders.
#include <cstdint>
#include <vector>

#include "console/simObject.h"
#include "core/fileStream.h"

class FileObject : public SimObject
{
   DECLARE_CONOBJECT(FileObject, SimObject);

   FileObject();
   ~FileObject() override;

   /// Closes, then reads the whole file; false when the resource manager
   /// does not know it or it cannot be read.
   bool openForRead(const char* fileName);
   /// Closes, then opens the file for writing (truncated, or at its end when
   /// appending); missing folders are created.
   bool openForWrite(const char* fileName, bool append = false);
   /// True at the end of the read buffer, and when nothing is open for reading.
   bool isEOF() const { return mReadPosition == mFileSize; }
   /// The next line; "\r\n", "\r" and "\n" all end a line. The text lives
   /// until the object is closed. The empty text when nothing is open.
   const char* readLine();
   /// The text followed by "\r\n".
   void writeLine(const char* text);
   void close();

private:
   std::vector<char> mFileBuffer; ///< the content and a terminating zero
   uint32_t mFileSize = 0;
   uint32_t mReadPosition = 0;
   FileStream mStream;
};
