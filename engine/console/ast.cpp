// Building the tree: list links, the switch rewrite and node set-up that the
// grammar actions rely on. Code generation is in astCodeGen.cpp.
#include <vector>

#include "console/ast.h"
#include "console/cmdgram.h"
#include "console/compiler.h"
#include "console/console.h"
#include "core/strUtil.h"

namespace
{
} // namespace

void StmtNode::append(StmtNode* list)
{
   // Starts from the cached tail, or this node, and still walks forward, because nodes may have
   // been linked after the tail since it was cached.
   StmtNode* tail = mListTail ? mListTail : this;
   while (tail->next)
      tail = tail->next;
   tail->next = list;
   // Walks to the end of the appended list and caches it on this head node only.
   while (tail->next)
      tail = tail->next;
   mListTail = tail;
}

void StmtNode::warnHere(const char* message) const
{
   // Files without a name are reported as "<input>".
   Con::warn("%s (%u): %s", dbgFileName ? dbgFileName : "<input>", dbgLineNumber, message);
}

// Rewrites a chain of case nodes in place: each case's linked value list becomes one test that
// compares switchExpr with each value and joins the comparisons with or.
void IfStmtNode::propagateSwitchExpr(ParseContext& ctx, ExprNode* switchExpr, bool string)
{
   std::vector<ExprNode*> values;
   for (IfStmtNode* node = this; node;)
   {
      // The case's test still holds its value list: `case 1 or 2:`.
      values.clear();
      for (StmtNode* walk = node->testExpr; walk;)
      {
         StmtNode* following = walk->next;
         // Each value is unlinked, so it stands alone as an operand.
         walk->next = nullptr;
         values.push_back(static_cast<ExprNode*>(walk));
         walk = following;
      }

      auto compare = [&](ExprNode* value) -> ExprNode* {
         if (string)
            return ctx.makeAt<StreqExprNode>(node->dbgLineNumber, switchExpr, value, true);
         return ctx.makeAt<IntBinaryExprNode>(node->dbgLineNumber, TOK_opEQ, switchExpr, value);
      };
      // value1 || (value2 || ...)
      ExprNode* test = compare(values.back());
      // Counts down from the second-to-last value. With one value the loop does not run; for a, b,
      // c it builds a || (b || c).
      for (size_t i = values.size() - 1; i-- > 0;)
         test = ctx.makeAt<IntBinaryExprNode>(node->dbgLineNumber, TOK_opOR, compare(values[i]), test);
      node->testExpr = test;

      // Follows elseBlock only while propagate is set, so the chain stops at the first node
      // without it.
      node = node->propagate ? static_cast<IfStmtNode*>(node->elseBlock) : nullptr;
   }
}

FuncCallExprNode::FuncCallExprNode(InternedString name, InternedString nameSpace, ExprNode* args, bool method)
   : funcName(name), nameSpace(nameSpace), args(args)
{
   // The method flag decides first; "Parent" is matched in any letter case.
   if (method)
      callType = MethodCall;
   else if (nameSpace && StrUtil::equalsNoCase(nameSpace, "Parent"))
      callType = ParentCall;
   else
      callType = FunctionCall;
}
