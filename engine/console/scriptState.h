#pragma once
// The script state of the process: the global variables, the frames of the
// running calls, the selected variable and the object "this" names.
// Implemented in consoleInternal.cpp.
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "console/variableTable.h"

/// The call frames, innermost last. Frames above the top stay allocated
/// (reset) for the next calls, so a script call costs no allocation and
/// no ownership moves.
class FrameStack
{
public:
   using Frames = std::vector<std::unique_ptr<VariableTable>>;

   size_t size() const { return mDepth; }
   bool empty() const { return mDepth == 0; }
   const std::unique_ptr<VariableTable>& operator[](size_t i) const { return mFrames[i]; }
   const std::unique_ptr<VariableTable>& back() const { return mFrames[mDepth - 1]; }
   Frames::const_iterator begin() const { return mFrames.begin(); }
   Frames::const_iterator end() const { return mFrames.begin() + static_cast<std::ptrdiff_t>(mDepth); }
   std::reverse_iterator<Frames::const_iterator> rbegin() const { return std::make_reverse_iterator(end()); }
   std::reverse_iterator<Frames::const_iterator> rend() const { return std::make_reverse_iterator(begin()); }

   VariableTable* push(ScriptState* state)
   {
      if (mDepth == mFrames.size())
         grow(state);
      return mFrames[mDepth++].get();
   }
   void pop()
   {
      if (mDepth == 0)
         return;
      mFrames[--mDepth]->reset();
      if (mDepth == 0)
         trimSpares();
   }

private:
   void grow(ScriptState* state);
   /// Keeps a few spare frames, not every frame of the deepest recursion
   /// (when the outermost call has returned).
   void trimSpares();

   Frames mFrames;
   size_t mDepth = 0;
};

struct ScriptState
{
   SimObject* thisObject = nullptr;
   VariableEntry* selectedVariable = nullptr;
   bool tracing = false;
   VariableTable globalVars{this};
   FrameStack stack;

   VariableTable* topFrame() { return stack.empty() ? nullptr : stack.back().get(); }
   // Inline: every script call pushes and pops one.
   VariableTable* pushFrame(InternedString functionName, ConsoleNamespace* ns)
   {
      VariableTable* frame = stack.push(this);
      frame->functionName = functionName;
      frame->scopeNamespace = ns;
      frame->codeBlock = nullptr;
      frame->ip = 0;
      return frame;
   }
   void popFrame() { stack.pop(); }

   // Interpreter variable access.
   void setCurVarName(InternedString name);
   void setCurVarNameCreate(InternedString name);
   const char* getStringVariable();
   uint32_t getIntVariable();
   double getFloatVariable();
   void setStringVariable(const char* value);
   void setIntVariable(uint32_t value);
   void setFloatVariable(double value);
};

/// The one script state of the process.
extern ScriptState gEvalState;
