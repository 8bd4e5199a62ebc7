/* Grammar of the scripting language. The parser is pure: everything it
   builds goes into the ParseContext passed to parseScript, whose node storage
   is freed by the caller whether or not the parse succeeded. There are no
   error-recovery rules: the first token no rule accepts ends the parse. */

%require "3.8"
%define api.pure full
%define api.prefix {CMD}
%define api.token.prefix {TOK_}
%parse-param {ParseContext* ctx}
%lex-param {ParseContext* ctx}

%code requires {
#include "console/ast.h"

struct ParseContext;

/* `expr.field` or `expr.field[index]` on its way to an access or an assignment. */
struct SlotRef
{
   ExprNode* object;
   InternedString field;
   ExprNode* index;
};

/* An assignment operator with its right side (`+= 2`, `++`). */
struct AssignOp
{
   int op;
   ExprNode* value;
};

/* The inside of `new Class(...) { ... }`. */
struct ObjectBody
{
   SlotAssignNode* slots;
   ObjectDeclNode* objects;
};
}

%code {
#include <cstring>

#include "console/compiler.h"
#include "console/console.h"

/* The state stack is fixed: a text nested deeper than this is refused with a
   syntax error instead of growing the stack. */
#define YYINITDEPTH 350
#define YYMAXDEPTH 350

static int CMDlex(CMDSTYPE* value, ParseContext* ctx)
{
   return ctx->scanner.lex(value);
}

static void CMDerror(ParseContext* ctx, const char* message)
{
   if (std::strcmp(message, "memory exhausted") == 0)
      Con::error(Con::TypeScript, "Parser stack overflow");
   ctx->syntaxError = true;
   ctx->scanner.reportSyntaxError();
}
}

%union {
   int i;
   double f;
   InternedString s;
   const char* str;
   StmtNode* stmt;
   ExprNode* expr;
   VarNode* var;
   FunctionDeclStmtNode* fn;
   IfStmtNode* ifs;
   SlotAssignNode* slotAssign;
   ObjectDeclNode* objDecl;
   SlotRef slot;
   AssignOp asn;
   ObjectBody body;
}

/* Keywords carry the line they were read on. */
%token <i> rwDEFINE rwPACKAGE rwDATABLOCK rwNEW rwIF rwELSE rwWHILE rwFOR
%token <i> rwBREAK rwCONTINUE rwRETURN rwSWITCH rwSWITCHSTR rwCASE rwCASEOR rwDEFAULT
%token ILLEGAL
%token <i> INTCONST
%token <f> FLTCONST
%token <s> IDENT VAR
%token <str> STRATOM TAGATOM
/* opCAT carries its joining character (0 for '@'). */
%token <i> opCAT opEQ opNE opGE opLE opAND opOR opCOLONCOLON opMINUSMINUS opPLUSPLUS
%token <i> opSTREQ opSTRNE opSHL opSHR opPLASN opMIASN opMLASN opDVASN opMODASN
%token <i> opANDASN opXORASN opORASN opSLASN opSRASN

%type <stmt> decl stmt stmt_block statement_list fn_decl_list package_decl
%type <stmt> while_stmt for_stmt switch_stmt datablock_decl
%type <ifs> if_stmt case_block
%type <fn> fn_decl_stmt
%type <var> var_list var_list_decl
%type <expr> expr stmt_expr funcall_expr object_name aidx_expr case_expr class_name_expr
%type <expr> expr_list expr_list_decl object_args
%type <objDecl> object_decl object_decl_list
%type <slotAssign> slot_assign slot_assign_list
%type <slot> slot_acc
%type <asn> assign_op_struct
%type <body> object_declare_block
%type <s> parent_block

/* Lowest first. The right side of an assignment extends as far as it can. */
%precedence IFX
%precedence rwELSE
%precedence '=' opPLASN opMIASN opMLASN opDVASN opMODASN opANDASN opXORASN opORASN opSLASN opSRASN
%left '?' ':'
%left opOR
%left opAND
%left '|'
%left '^'
%left '&'
%left opEQ opNE
%left '<' opLE '>' opGE
%left opCAT opSTREQ opSTRNE
%left opSHL opSHR
%left '+' '-'
%left '*' '/' '%'
%precedence '!' '~' UNARY
%precedence '.'

%%

start
   : decl_list
   ;

decl_list
   : %empty
   | decl_list decl
      { if ($2) ctx->appendRoot($2); }
   ;

decl
   : stmt
      { $$ = $1; }
   | fn_decl_stmt
      { $$ = $1; }
   | package_decl
      { $$ = $1; }
   ;

package_decl
   : rwPACKAGE IDENT '{' fn_decl_list '}' ';'
      {
         $$ = $4;
         for (StmtNode* walk = $4; walk; walk = walk->next)
            walk->assignPackage($2);
      }
   ;

fn_decl_list
   : fn_decl_stmt
      { $$ = $1; }
   | fn_decl_list fn_decl_stmt
      { $$ = $1; $1->append($2); }
   ;

fn_decl_stmt
   : rwDEFINE IDENT '(' var_list_decl ')' '{' statement_list '}'
      { $$ = ctx->make<FunctionDeclStmtNode>($2, nullptr, $4, $7); }
   | rwDEFINE IDENT opCOLONCOLON IDENT '(' var_list_decl ')' '{' statement_list '}'
      { $$ = ctx->make<FunctionDeclStmtNode>($4, $2, $6, $9); }
   ;

var_list_decl
   : %empty
      { $$ = nullptr; }
   | var_list
      { $$ = $1; }
   ;

var_list
   : VAR
      { $$ = ctx->make<VarNode>($1, nullptr); }
   | var_list ',' VAR
      { $$ = $1; $1->append(ctx->make<VarNode>($3, nullptr)); }
   ;

statement_list
   : %empty
      { $$ = nullptr; }
   | statement_list stmt
      {
         if ($1)
         {
            $1->append($2);
            $$ = $1;
         }
         else
            $$ = $2;
      }
   ;

stmt
   : if_stmt
      { $$ = $1; }
   | while_stmt
      { $$ = $1; }
   | for_stmt
      { $$ = $1; }
   | datablock_decl
      { $$ = $1; }
   | switch_stmt
      { $$ = $1; }
   | rwBREAK ';'
      { $$ = ctx->make<BreakStmtNode>(); }
   | rwCONTINUE ';'
      { $$ = ctx->make<ContinueStmtNode>(); }
   | rwRETURN ';'
      { $$ = ctx->make<ReturnStmtNode>(nullptr); }
   | rwRETURN expr ';'
      { $$ = ctx->make<ReturnStmtNode>($2); }
   | stmt_expr ';'
      { $$ = $1; }
   ;

stmt_block
   : '{' statement_list '}'
      { $$ = $2; }
   | stmt
      { $$ = $1; }
   ;

if_stmt
   : rwIF '(' expr ')' stmt_block %prec IFX
      { $$ = ctx->makeAt<IfStmtNode>($1, $3, $5, nullptr, false); }
   | rwIF '(' expr ')' stmt_block rwELSE stmt_block
      { $$ = ctx->makeAt<IfStmtNode>($1, $3, $5, $7, false); }
   ;

while_stmt
   : rwWHILE '(' expr ')' stmt_block
      { $$ = ctx->makeAt<LoopStmtNode>($1, nullptr, $3, nullptr, $5); }
   ;

for_stmt
   : rwFOR '(' expr ';' expr ';' expr ')' stmt_block
      { $$ = ctx->makeAt<LoopStmtNode>($1, $3, $5, $7, $9); }
   ;

switch_stmt
   : rwSWITCH '(' expr ')' '{' case_block '}'
      { $6->propagateSwitchExpr(*ctx, $3, false); $$ = $6; }
   | rwSWITCHSTR '(' expr ')' '{' case_block '}'
      { $6->propagateSwitchExpr(*ctx, $3, true); $$ = $6; }
   ;

case_block
   : rwCASE case_expr ':' statement_list
      { $$ = ctx->makeAt<IfStmtNode>($1, $2, $4, nullptr, false); }
   | rwCASE case_expr ':' statement_list rwDEFAULT ':' statement_list
      { $$ = ctx->makeAt<IfStmtNode>($1, $2, $4, $7, false); }
   | rwCASE case_expr ':' statement_list case_block
      { $$ = ctx->makeAt<IfStmtNode>($1, $2, $4, $5, true); }
   ;

case_expr
   : expr
      { $$ = $1; }
   | case_expr rwCASEOR expr
      { $$ = $1; $1->append($3); }
   ;

datablock_decl
   : rwDATABLOCK IDENT '(' IDENT parent_block ')' '{' slot_assign_list '}' ';'
      {
         $$ = ctx->make<ObjectDeclNode>(ctx->make<ConstantNode>($2), ctx->make<ConstantNode>($4), nullptr, $5,
                                        $8, nullptr, true);
      }
   ;

object_decl
   : rwNEW class_name_expr '(' object_name parent_block object_args ')' '{' object_declare_block '}'
      { $$ = ctx->make<ObjectDeclNode>($2, $4, $6, $5, $9.slots, $9.objects, false); }
   | rwNEW class_name_expr '(' object_name parent_block object_args ')'
      { $$ = ctx->make<ObjectDeclNode>($2, $4, $6, $5, nullptr, nullptr, false); }
   ;

parent_block
   : %empty
      { $$ = intern(""); }
   | ':' IDENT
      { $$ = $2; }
   ;

object_name
   : %empty
      { $$ = ctx->make<StrConstNode>("", false); }
   | expr
      { $$ = $1; }
   ;

object_args
   : %empty
      { $$ = nullptr; }
   | ',' expr_list
      { $$ = $2; }
   ;

object_declare_block
   : %empty
      { $$ = ObjectBody{nullptr, nullptr}; }
   | slot_assign_list
      { $$ = ObjectBody{$1, nullptr}; }
   | object_decl_list
      { $$ = ObjectBody{nullptr, $1}; }
   | slot_assign_list object_decl_list
      { $$ = ObjectBody{$1, $2}; }
   ;

object_decl_list
   : object_decl ';'
      { $$ = $1; }
   | object_decl_list object_decl ';'
      { $$ = $1; $1->append($2); }
   ;

class_name_expr
   : IDENT
      { $$ = ctx->make<ConstantNode>($1); }
   | '(' expr ')'
      { $$ = $2; }
   ;

slot_assign_list
   : slot_assign
      { $$ = $1; }
   | slot_assign_list slot_assign
      { $$ = $1; $1->append($2); }
   ;

slot_assign
   : IDENT '=' expr ';'
      { $$ = ctx->make<SlotAssignNode>(nullptr, nullptr, $1, $3); }
   | rwDATABLOCK '=' expr ';'
      { $$ = ctx->make<SlotAssignNode>(nullptr, nullptr, intern("datablock"), $3); }
   | IDENT '[' aidx_expr ']' '=' expr ';'
      { $$ = ctx->make<SlotAssignNode>(nullptr, $3, $1, $6); }
   ;

stmt_expr
   : funcall_expr
      { $$ = $1; }
   | object_decl
      { $$ = $1; }
   | VAR '=' expr
      { $$ = ctx->make<AssignExprNode>($1, nullptr, $3); }
   | VAR '[' aidx_expr ']' '=' expr
      { $$ = ctx->make<AssignExprNode>($1, $3, $6); }
   | VAR assign_op_struct
      { $$ = ctx->make<AssignOpExprNode>($1, nullptr, $2.value, $2.op); }
   | VAR '[' aidx_expr ']' assign_op_struct
      { $$ = ctx->make<AssignOpExprNode>($1, $3, $5.value, $5.op); }
   | slot_acc '=' expr
      { $$ = ctx->make<SlotAssignNode>($1.object, $1.index, $1.field, $3); }
   | slot_acc assign_op_struct
      { $$ = ctx->make<SlotAssignOpNode>($1.object, $1.field, $1.index, $2.op, $2.value); }
   | slot_acc '=' '{' expr_list '}'
      { $$ = ctx->make<SlotAssignNode>($1.object, $1.index, $1.field, $4); }
   ;

funcall_expr
   : IDENT '(' expr_list_decl ')'
      { $$ = ctx->make<FuncCallExprNode>($1, nullptr, $3, false); }
   | IDENT opCOLONCOLON IDENT '(' expr_list_decl ')'
      { $$ = ctx->make<FuncCallExprNode>($3, $1, $5, false); }
   | expr '.' IDENT '(' expr_list_decl ')'
      {
         $1->append($5);
         $$ = ctx->make<FuncCallExprNode>($3, nullptr, $1, true);
      }
   ;

assign_op_struct
   : opPLUSPLUS
      { $$ = AssignOp{'+', ctx->make<FloatNode>(1.0)}; }
   | opMINUSMINUS
      { $$ = AssignOp{'-', ctx->make<FloatNode>(1.0)}; }
   | opPLASN expr
      { $$ = AssignOp{'+', $2}; }
   | opMIASN expr
      { $$ = AssignOp{'-', $2}; }
   | opMLASN expr
      { $$ = AssignOp{'*', $2}; }
   | opDVASN expr
      { $$ = AssignOp{'/', $2}; }
   | opMODASN expr
      { $$ = AssignOp{'%', $2}; }
   | opANDASN expr
      { $$ = AssignOp{'&', $2}; }
   | opORASN expr
      { $$ = AssignOp{'|', $2}; }
   | opXORASN expr
      { $$ = AssignOp{'^', $2}; }
   | opSLASN expr
      { $$ = AssignOp{TOK_opSHL, $2}; }
   | opSRASN expr
      { $$ = AssignOp{TOK_opSHR, $2}; }
   ;

slot_acc
   : expr '.' IDENT
      { $$ = SlotRef{$1, $3, nullptr}; }
   | expr '.' IDENT '[' aidx_expr ']'
      { $$ = SlotRef{$1, $3, $5}; }
   ;

aidx_expr
   : expr
      { $$ = $1; }
   | aidx_expr ',' expr
      { $$ = ctx->make<CommaCatExprNode>($1, $3); }
   ;

expr_list_decl
   : %empty
      { $$ = nullptr; }
   | expr_list
      { $$ = $1; }
   ;

expr_list
   : expr
      { $$ = $1; }
   | expr_list ',' expr
      { $$ = $1; $1->append($3); }
   ;

expr
   : stmt_expr
      { $$ = $1; }
   | '(' expr ')'
      { $$ = $2; }
   | expr '^' expr
      { $$ = ctx->make<IntBinaryExprNode>('^', $1, $3); }
   | expr '%' expr
      { $$ = ctx->make<IntBinaryExprNode>('%', $1, $3); }
   | expr '&' expr
      { $$ = ctx->make<IntBinaryExprNode>('&', $1, $3); }
   | expr '|' expr
      { $$ = ctx->make<IntBinaryExprNode>('|', $1, $3); }
   | expr '+' expr
      { $$ = ctx->make<FloatBinaryExprNode>('+', $1, $3); }
   | expr '-' expr
      { $$ = ctx->make<FloatBinaryExprNode>('-', $1, $3); }
   | expr '*' expr
      { $$ = ctx->make<FloatBinaryExprNode>('*', $1, $3); }
   | expr '/' expr
      { $$ = ctx->make<FloatBinaryExprNode>('/', $1, $3); }
   | '-' expr %prec UNARY
      { $$ = ctx->make<FloatUnaryExprNode>('-', $2); }
   | '*' expr %prec UNARY
      { $$ = ctx->make<TTagDerefNode>($2); }
   | '!' expr
      { $$ = ctx->make<IntUnaryExprNode>('!', $2); }
   | '~' expr
      { $$ = ctx->make<IntUnaryExprNode>('~', $2); }
   | expr '?' expr ':' expr
      { $$ = ctx->make<ConditionalExprNode>($1, $3, $5); }
   | expr '<' expr
      { $$ = ctx->make<IntBinaryExprNode>('<', $1, $3); }
   | expr '>' expr
      { $$ = ctx->make<IntBinaryExprNode>('>', $1, $3); }
   | expr opGE expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opGE, $1, $3); }
   | expr opLE expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opLE, $1, $3); }
   | expr opEQ expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opEQ, $1, $3); }
   | expr opNE expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opNE, $1, $3); }
   | expr opOR expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opOR, $1, $3); }
   | expr opAND expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opAND, $1, $3); }
   | expr opSHL expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opSHL, $1, $3); }
   | expr opSHR expr
      { $$ = ctx->make<IntBinaryExprNode>(TOK_opSHR, $1, $3); }
   | expr opSTREQ expr
      { $$ = ctx->make<StreqExprNode>($1, $3, true); }
   | expr opSTRNE expr
      { $$ = ctx->make<StreqExprNode>($1, $3, false); }
   | expr opCAT expr
      { $$ = ctx->make<StrcatExprNode>($1, $3, $2); }
   | slot_acc
      { $$ = ctx->make<SlotAccessNode>($1.object, $1.index, $1.field); }
   | IDENT
      { $$ = ctx->make<ConstantNode>($1); }
   | rwBREAK
      { $$ = ctx->make<ConstantNode>(intern("break")); }
   | VAR
      { $$ = ctx->make<VarNode>($1, nullptr); }
   | VAR '[' aidx_expr ']'
      { $$ = ctx->make<VarNode>($1, $3); }
   | STRATOM
      { $$ = ctx->make<StrConstNode>($1, false); }
   | TAGATOM
      { $$ = ctx->make<StrConstNode>($1, true); }
   | INTCONST
      { $$ = ctx->make<IntNode>($1); }
   | FLTCONST
      { $$ = ctx->make<FloatNode>($1); }
   ;

%%

int parseScript(ParseContext& ctx)
{
   return CMDparse(&ctx) == 0 && !ctx.syntaxError ? 0 : 1;
}
