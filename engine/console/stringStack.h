#pragma once
// The interpreter's string stack: consecutive zero-terminated texts in one
// growable buffer. The console's return and argument space live on it too.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class StringStack
{
public:
   /// Kept strings and open argument frames grow with call depth; the
   /// interpreter bounds the depth, this bounds the memory.
   static constexpr uint32_t kMaxStack = 1u << 20;
   static constexpr uint32_t kMaxArgs = 20;
   /// Room reserved in an argument frame for the callee's result.
   static constexpr uint32_t kReturnSpace = 512;

   StringStack();

   /// The current string; valid until the next operation that writes.
   char* currentText() { return mBuffer.data() + mStart; }
   uint32_t length() const { return mLength; }

   // A number tag: the current text is known to read as a number, so it
   // need not be parsed again: the "%d" form of an integer (an int tag), or
   // any text whose value its writer knew. Every writer of the current text
   // drops the tag; keeping and joining texts leave it, and it holds again
   // whenever the current text is back at its start with its length (the
   // same bytes: only texts after it were written).
   static constexpr int64_t kNoTag = INT64_MIN;
   void setIntTag(int32_t value)
   {
      mTagKey = tagKey();
      mTagValue = value;
      mTagIsInt = true;
   }
   void setNumberTag(double value)
   {
      mTagKey = tagKey();
      mTagNumber = value;
      mTagIsInt = false;
   }
   bool intTag(int32_t& value) const
   {
      if (mTagKey != tagKey() || !mTagIsInt)
         return false;
      value = mTagValue;
      return true;
   }
   /// What the current text reads as (toFloat), when tagged.
   bool numberTag(double& value) const
   {
      if (mTagKey != tagKey())
         return false;
      value = mTagIsInt ? static_cast<double>(mTagValue) : mTagNumber;
      return true;
   }

   void setText(const char* text);
   void setText(const char* text, uint32_t length)
   {
      dropTag();
      // The text may point into this buffer (a kept string); keep it valid
      // across a resize by copying through an offset.
      const char* base = mBuffer.data();
      const bool inside = text >= base && text < base + mBuffer.size();
      const size_t offset = inside ? static_cast<size_t>(text - base) : 0;
      ensure(static_cast<size_t>(mStart) + length + 2 + 1024);
      if (inside)
         text = mBuffer.data() + offset;
      std::memmove(mBuffer.data() + mStart, text, length);
      mBuffer[mStart + length] = 0;
      mLength = length;
   }
   /// Room for a new current text of up to `room` bytes; the writer ends it
   /// with a zero and calls setTextLength.
   char* textSpace(uint32_t room)
   {
      dropTag();
      ensure(static_cast<size_t>(mStart) + room + 1024);
      return mBuffer.data() + mStart;
   }
   void setTextLength(uint32_t length) { mLength = length; }
   void setInt(uint32_t value);
   void setFloat(double value);

   void keepText()
   {
      if (mStartCount >= kMaxStack)
      {
         reportOverflow("String stack overflow.");
         return;
      }
      pushStart(mStart);
      mStart += mLength;
      mLength = 0;
      ensure(static_cast<size_t>(mStart) + 1024);
      mBuffer[mStart] = 0;
   }
   void keepTextWith(char c)
   {
      if (mStartCount >= kMaxStack)
      {
         reportOverflow("String stack overflow.");
         return;
      }
      // An argument keeps its int tag for the call that takes it.
      int32_t tag;
      pushStart(mStart, intTag(tag) ? tag : kNoTag);
      mStart += mLength;
      ensure(static_cast<size_t>(mStart) + 1024);
      mBuffer[mStart] = c;
      mBuffer[mStart + 1] = 0;
      mStart += 1;
      mLength = 0;
   }
   void pushArgument() { keepTextWith(0); }
   /// An integer argument. Its "%d" text is written only when the arguments
   /// are taken for a reader of texts (takeArguments); a script function
   /// reads the number (takeNumericArguments).
   void pushIntArgument(int32_t value)
   {
      if (mStartCount >= kMaxStack)
      {
         reportOverflow("String stack overflow.");
         return;
      }
      dropTag();
      pushStart(mStart, kPendingText + static_cast<uint32_t>(value));
      // Room for the longest text, "-2147483648"; empty until written.
      mBuffer[mStart] = 0;
      mStart += kIntTextRoom;
      ensure(static_cast<size_t>(mStart) + 1024);
      mBuffer[mStart] = 0;
      mLength = 0;
   }
   void joinText();
   void joinTextTerminated();
   /// Case-insensitive comparison with the last kept string, which is dropped.
   bool compareText();
   /// Drops the last kept string (used to discard a value).
   void dropText();
   /// Makes the current text empty.
   void clearText()
   {
      dropTag();
      mBuffer[mStart] = 0;
      mLength = 0;
   }

   /// False (with nothing changed) when the frame or start stack is full.
   bool openArgumentFrame()
   {
      if (mFrameCount >= kMaxStack || mStartCount >= kMaxStack)
      {
         reportOverflow("String stack overflow: too many nested calls.");
         return false;
      }
      mFrameStack[mFrameCount++] = mStartCount;
      pushStart(mStart);
      mStart += kReturnSpace;
      mLength = 0;
      ensure(static_cast<size_t>(mStart) + 1024);
      mBuffer[mStart] = 0;
      return true;
   }
   /// Closes the innermost frame; argv[0] = name, then the texts pushed since
   /// the frame (at most 20 kept). Pointers stay valid until the next write.
   void takeArguments(const char* name, uint32_t* argc, const char*** argv)
   {
      takeNumericArguments(name, argc, argv);
      for (uint32_t i = 1; i < *argc; ++i)
         if (mArgTags[i] >= kPendingText)
         {
            const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(mArgTags[i]));
            writeIntText(const_cast<char*>(mArgv[i]), value);
            mArgTags[i] = value;
         }
   }
   /// As takeArguments, for a reader of the argument tags only: an integer
   /// argument's text may not be written (its tag gives the number).
   void takeNumericArguments(const char* name, uint32_t* argc, const char*** argv)
   {
      if (mFrameCount == 0)
      {
         mArgv[0] = name;
         mArgTags[0] = kNoTag;
         *argc = 1;
         *argv = mArgv;
         return;
      }
      uint32_t frameStart = mFrameStack[--mFrameCount];
      // Texts pushed since the frame: the start saved by openArgumentFrame is at
      // frameStart; each pushArgument saved the start of one argument after it.
      uint32_t count = mStartCount - frameStart - 1;
      if (count > kMaxArgs)
         count = kMaxArgs;
      mArgv[0] = name;
      mArgTags[0] = kNoTag;
      for (uint32_t i = 0; i < count; ++i)
      {
         mArgv[i + 1] = mBuffer.data() + mStartStack[frameStart + 1 + i];
         mArgTags[i + 1] = mStartTags[frameStart + 1 + i];
      }
      *argc = count + 1;
      *argv = mArgv;
      mStart = mStartStack[frameStart];
      mStartCount = frameStart;
      mLength = 0;
   }
   /// The vector the last takeArguments gave, and the number tag each of
   /// its arguments had when pushed (kNoTag for none); index 0 is the name.
   /// The low 32 bits of a tag are the integer it reads as.
   const char** argumentVector() { return mArgv; }
   const int64_t* argumentTags() const { return mArgTags; }

   /// Space after the current string that survives while the current call's
   /// arguments live (reset at each entry to exec).
   char* argumentSpace(uint32_t size);
   void resetArgumentSpace() { mArgOffset = 0; }
   /// Return-buffer space at the current start.
   char* returnSpace(uint32_t size);

   uint32_t startDepth() const { return mStartCount; }
   uint32_t frameDepth() const { return mFrameCount; }
   bool startStackFull() const { return mStartCount >= kMaxStack; }

   /// Restores the stack to a depth recorded earlier (error recovery).
   void unwindTo(uint32_t frameDepth, uint32_t startDepth, uint32_t start);
   uint32_t startOffset() const { return mStart; }

   /// Frees buffers outgrown during a call; only safe when no script or
   /// command call is running (the interpreter calls it when the outermost
   /// exec returns).
   void releaseRetired();

private:
   class Buffer
   {
   public:
      Buffer() = default;
      explicit Buffer(size_t size) : mData(new char[size]()), mSize(size) {}
      char* data() { return mData.get(); }
      const char* data() const { return mData.get(); }
      size_t size() const { return mSize; }
      char& operator[](size_t i) { return mData[i]; }

   private:
      std::unique_ptr<char[]> mData;
      size_t mSize = 0;
   };

   void ensure(size_t size)
   {
      if (size > mBuffer.size())
         grow(size);
   }
   /// Out of line: growing is rare and the callers are on the hot path.
   void grow(size_t size);
   /// The callers check the depth against kMaxStack.
   void pushStart(uint32_t start, int64_t tag = kNoTag)
   {
      mStartTags[mStartCount] = tag;
      mStartStack[mStartCount++] = start;
   }
   static void reportOverflow(const char* what);
   static void writeIntText(char* out, int32_t value);
   // The tag of an integer argument whose text is not written yet: this
   // plus the integer's 32 bits, above every integer tag.
   static constexpr int64_t kPendingText = int64_t(1) << 40;
   static constexpr uint32_t kIntTextRoom = 12;
   void dropTag() { mTagKey = kNoTagKey; }
   uint64_t tagKey() const { return (static_cast<uint64_t>(mStart) << 32) | mLength; }

   Buffer mBuffer;
   std::vector<Buffer> mRetired;
   // Not side by side: a tag check reads them separately, and one wide read
   // of two fields just written separately stalls the processor.
   uint32_t mStart = 0;
   uint32_t mArgOffset = 0;
   uint32_t mLength = 0;
   // The start stacks at their full depth, so pushing never checks for room:
   // the one string stack is a global, and the system maps the pages of
   // these arrays only as deep calls first touch them.
   uint32_t mStartStack[kMaxStack];
   // The number tag of each kept text, beside its start.
   int64_t mStartTags[kMaxStack];
   uint32_t mStartCount = 0;
   uint32_t mFrameStack[kMaxStack];
   uint32_t mFrameCount = 0;
   const char* mArgv[kMaxArgs + 1];
   int64_t mArgTags[kMaxArgs + 1];
   // Start and length of the tagged text, written at once; kNoTagKey none.
   static constexpr uint64_t kNoTagKey = ~uint64_t(0);
   uint64_t mTagKey = kNoTagKey;
   int32_t mTagValue = 0;
   bool mTagIsInt = false;
   double mTagNumber = 0.0;
};

/// The one string stack of the process.
extern StringStack gStringStack;
