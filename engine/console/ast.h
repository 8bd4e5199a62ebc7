#pragma once
// Syntax tree of one script text, and the two-pass code generation over it:
// every node first reports the exact number of instruction words it needs for
// a requested result type, then emits exactly those words.
//
// Nodes are carved from the compile's NodeAllocator and are never destroyed
// one by one: the whole tree goes when the allocator is reset, which is also
// how a failed parse frees everything it built. Nodes therefore hold only
// plain pointers and values.
#include <cstdint>

#include "core/stringTable.h"

class Compiler;
struct ParseContext;

/// What a caller wants an expression to leave behind.
enum TypeReq : uint32_t
{
   TypeReqNone = 0,   // nothing: the value is discarded
   TypeReqUInt = 1,   // on the integer stack
   TypeReqFloat = 2,  // on the float stack
   TypeReqString = 3, // as the current string of the string stack
};

class ExprNode;
class VarNode;

class StmtNode
{
public:
   StmtNode* next = nullptr;
   const char* dbgFileName = nullptr; // none for typed text
   uint32_t dbgLineNumber = 0;

   /// Number of words emitStatement will write; loopCount > 0 inside a loop.
   virtual uint32_t sizeStatement(Compiler& c, uint32_t loopCount) = 0;
   /// Writes the statement at ip and returns the index after it.
   virtual uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) = 0;
   /// Only function declarations keep the package they were declared in.
   virtual void assignPackage(InternedString) {}

   /// Appends a list after the last node of this one.
   void append(StmtNode* list);

protected:
   /// Prints "file (line): message" as a general warning.
   void warnHere(const char* message) const;

private:
   // Last node of the list this node heads while the parser grows it, so
   // long statement lists are built in linear time.
   StmtNode* mListTail = nullptr;
};

class BreakStmtNode : public StmtNode
{
public:
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;

private:
   bool mInLoop = false;
};

class ContinueStmtNode : public StmtNode
{
public:
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;

private:
   bool mInLoop = false;
};

class ReturnStmtNode : public StmtNode
{
public:
   explicit ReturnStmtNode(ExprNode* value) : expr(value) {}
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;

   ExprNode* expr; // or none
};

class IfStmtNode : public StmtNode
{
public:
   IfStmtNode(ExprNode* test, StmtNode* thenBlock, StmtNode* elseBlock, bool caseChain)
      : testExpr(test), ifBlock(thenBlock), elseBlock(elseBlock), propagate(caseChain)
   {
   }
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;

   /// Turns a chain of cases (whose tests still hold the case value lists)
   /// into if/else tests against the switch expression, compared as text
   /// (`switch$`) or as numbers (`switch`).
   void propagateSwitchExpr(ParseContext& ctx, ExprNode* switchExpr, bool string);

   ExprNode* testExpr;
   StmtNode* ifBlock;
   StmtNode* elseBlock;
   bool integer = false;
   bool propagate; // the else part is the next case of a switch
};

class LoopStmtNode : public StmtNode
{
public:
   LoopStmtNode(ExprNode* init, ExprNode* test, ExprNode* end, StmtNode* body)
      : initExpr(init), testExpr(test), endLoopExpr(end), loopBlock(body)
   {
   }
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;

   ExprNode* initExpr;
   ExprNode* testExpr;
   ExprNode* endLoopExpr;
   StmtNode* loopBlock;
   bool isDoLoop = false; // the language has no do loop
   bool integer = false;

private:
   uint32_t mInitSize = 0;
   uint32_t mTestSize = 0;
   uint32_t mBodySize = 0;
   uint32_t mEndSize = 0;
};

class FunctionDeclStmtNode : public StmtNode
{
public:
   FunctionDeclStmtNode(InternedString name, InternedString nameSpace, VarNode* params, StmtNode* body)
      : fnName(name), nameSpace(nameSpace), args(params), stmts(body)
   {
   }
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;
   void assignPackage(InternedString name) override { package = name; }

   InternedString fnName;
   InternedString nameSpace; // or none
   InternedString package = nullptr;
   VarNode* args;
   StmtNode* stmts;
   uint32_t argc = 0;
};

// ---- expressions --------------------------------------------------------------

class ExprNode : public StmtNode
{
public:
   uint32_t sizeStatement(Compiler& c, uint32_t loopCount) override;
   uint32_t emitStatement(Compiler& c, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint) override;

   /// Words emitExpression will write for the requested type. Nesting is
   /// bounded here, so that a hostile text cannot exhaust the native stack.
   uint32_t sizeExpression(Compiler& c, TypeReq type);
   virtual uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) = 0;
   virtual TypeReq naturalType() = 0;

protected:
   virtual uint32_t sizeExpr(Compiler& c, TypeReq type) = 0;
};

/// Operators are kept as the parser's token codes; single-character operators
/// are the character itself.
class IntBinaryExprNode : public ExprNode
{
public:
   IntBinaryExprNode(int op, ExprNode* left, ExprNode* right) : op(op), left(left), right(right) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqUInt; }

   int op;
   ExprNode* left;
   ExprNode* right;

private:
   void selectOpcode();
   uint32_t mOpcode = 0;
   TypeReq mSubType = TypeReqUInt;
};

class FloatBinaryExprNode : public ExprNode
{
public:
   FloatBinaryExprNode(int op, ExprNode* left, ExprNode* right) : op(op), left(left), right(right) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqFloat; }

   int op;
   ExprNode* left;
   ExprNode* right;
};

class StreqExprNode : public ExprNode
{
public:
   StreqExprNode(ExprNode* left, ExprNode* right, bool equal) : left(left), right(right), eq(equal) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqUInt; }

   ExprNode* left;
   ExprNode* right;
   bool eq;
};

class StrcatExprNode : public ExprNode
{
public:
   StrcatExprNode(ExprNode* left, ExprNode* right, int appendChar) : left(left), right(right), appendChar(appendChar) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqString; }

   ExprNode* left;
   ExprNode* right;
   int appendChar; // 0 for '@'
};

/// The indices of `%a[1, 2]`, joined by underscores.
class CommaCatExprNode : public ExprNode
{
public:
   CommaCatExprNode(ExprNode* left, ExprNode* right) : left(left), right(right) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqString; }

   ExprNode* left;
   ExprNode* right;
};

class IntUnaryExprNode : public ExprNode
{
public:
   IntUnaryExprNode(int op, ExprNode* operand) : op(op), expr(operand) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqUInt; }

   int op; // '!' or '~'
   ExprNode* expr;

private:
   bool mInteger = true;
};

class FloatUnaryExprNode : public ExprNode
{
public:
   FloatUnaryExprNode(int op, ExprNode* operand) : op(op), expr(operand) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqFloat; }

   int op; // '-'
   ExprNode* expr;
};

/// `*expr`: no instruction exists for it, so it passes its operand through
/// unchanged, which keeps every stack balanced.
class TTagDerefNode : public ExprNode
{
public:
   explicit TTagDerefNode(ExprNode* operand) : expr(operand) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqNone; }

   ExprNode* expr;
};

class ConditionalExprNode : public ExprNode
{
public:
   ConditionalExprNode(ExprNode* test, ExprNode* trueValue, ExprNode* falseValue)
      : testExpr(test), trueExpr(trueValue), falseExpr(falseValue)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override;

   ExprNode* testExpr;
   ExprNode* trueExpr;
   ExprNode* falseExpr;
};

class VarNode : public ExprNode
{
public:
   VarNode(InternedString name, ExprNode* index) : varName(name), arrayIndex(index) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqNone; }

   InternedString varName;
   ExprNode* arrayIndex; // or none
};

class IntNode : public ExprNode
{
public:
   explicit IntNode(int32_t v) : value(v) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqUInt; }

   int32_t value;
};

class FloatNode : public ExprNode
{
public:
   explicit FloatNode(double v) : value(v) {}
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqFloat; }

   double value;
};

/// A text written in the script (a quoted string or a bare name): the same
/// number value and the same integer and float code for both; only how the
/// text itself is stored and pushed differs.
class TextConstNode : public ExprNode
{
public:
   uint32_t sizeExpr(Compiler& c, TypeReq type) final;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) final;
   TypeReq naturalType() override { return TypeReqString; }

protected:
   virtual const char* text() const = 0;
   /// Reserves what emitText will use; called by the sizing pass.
   virtual void sizeText(Compiler&) {}
   /// Emits the two words that push the text as the current string.
   virtual uint32_t emitText(Compiler& c, uint32_t ip) = 0;

private:
   double number();
   double mNumber = 0;
   bool mNumberDone = false;
};

class StrConstNode : public TextConstNode
{
public:
   StrConstNode(const char* text, bool tagged) : str(text), tag(tagged) {}

   const char* str;
   bool tag;

private:
   const char* text() const override { return str; }
   void sizeText(Compiler& c) override;
   uint32_t emitText(Compiler& c, uint32_t ip) override;
};

/// A bare identifier used as a value: the name itself is the text.
class ConstantNode : public TextConstNode
{
public:
   explicit ConstantNode(InternedString name) : value(name) {}

   InternedString value;

private:
   const char* text() const override { return value; }
   uint32_t emitText(Compiler& c, uint32_t ip) override;
};

class AssignExprNode : public ExprNode
{
public:
   AssignExprNode(InternedString name, ExprNode* index, ExprNode* value)
      : varName(name), arrayIndex(index), expr(value)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override;

   InternedString varName;
   ExprNode* arrayIndex; // or none
   ExprNode* expr;

private:
   TypeReq valueType(TypeReq requested);
};

class AssignOpExprNode : public ExprNode
{
public:
   AssignOpExprNode(InternedString name, ExprNode* index, ExprNode* value, int op)
      : varName(name), arrayIndex(index), expr(value), op(op)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override;

   InternedString varName;
   ExprNode* arrayIndex; // or none
   ExprNode* expr;
   int op; // the binary operator: `+=` is '+', `<<=` is the shift-left token
};

class FuncCallExprNode : public ExprNode
{
public:
   enum CallType : uint32_t
   {
      FunctionCall = 0,
      MethodCall = 1,
      ParentCall = 2,
   };

   FuncCallExprNode(InternedString name, InternedString nameSpace, ExprNode* args, bool method);
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqString; }

   InternedString funcName;
   InternedString nameSpace; // or none
   ExprNode* args;           // for methods the object comes first
   uint32_t callType;
};

class SlotAccessNode : public ExprNode
{
public:
   SlotAccessNode(ExprNode* object, ExprNode* index, InternedString field)
      : objectExpr(object), arrayExpr(index), slotName(field)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqNone; }

   ExprNode* objectExpr;
   ExprNode* arrayExpr; // or none
   InternedString slotName;
};

class SlotAssignNode : public ExprNode
{
public:
   SlotAssignNode(ExprNode* object, ExprNode* index, InternedString field, ExprNode* value)
      : objectExpr(object), arrayExpr(index), slotName(field), valueExpr(value)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqString; }

   ExprNode* objectExpr; // none inside an object body: the object being created
   ExprNode* arrayExpr;  // or none
   InternedString slotName;
   ExprNode* valueExpr; // for `obj.f = {a, b}` the list; only the first is used
};

class SlotAssignOpNode : public ExprNode
{
public:
   SlotAssignOpNode(ExprNode* object, InternedString field, ExprNode* index, int op, ExprNode* value)
      : objectExpr(object), slotName(field), arrayExpr(index), op(op), valueExpr(value)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override;

   ExprNode* objectExpr;
   InternedString slotName;
   ExprNode* arrayExpr; // or none
   int op;
   ExprNode* valueExpr;
};

class ObjectDeclNode : public ExprNode
{
public:
   ObjectDeclNode(ExprNode* className, ExprNode* objectName, ExprNode* args, InternedString parent,
                  SlotAssignNode* slots, ObjectDeclNode* subObjects, bool datablock)
      : classNameExpr(className), objectNameExpr(objectName), argList(args), parentObject(parent),
        slotDecls(slots), subObjects(subObjects), isDatablock(datablock)
   {
   }
   uint32_t sizeExpr(Compiler& c, TypeReq type) override;
   uint32_t emitExpression(Compiler& c, uint32_t ip, TypeReq type) override;
   TypeReq naturalType() override { return TypeReqUInt; }

   ExprNode* classNameExpr;
   ExprNode* objectNameExpr;
   ExprNode* argList;
   InternedString parentObject; // the empty name when there is none
   SlotAssignNode* slotDecls;
   ObjectDeclNode* subObjects;
   bool isDatablock;

private:
   uint32_t sizeObject(Compiler& c);
   uint32_t emitObject(Compiler& c, uint32_t ip, bool root);
};
