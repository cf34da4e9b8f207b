"""A compiler for the small subset of ActionScript 2 that our movies use.

Statements: `var`, assignment (to a name, a member or an element), calls,
`function` declarations, `if`/`else`, `while`, `return`, blocks.
Expressions: numbers, strings, true/false/null/undefined, names, `this`,
member access (`a.b`, `a[b]`), calls, `new`, function literals,
unary `!` and `-`, binary `* / % + - < > <= >= == != && ||`, parentheses.
Assignment is a statement, not an expression. `fscommand("command",
"args")` with two strings is Flash's FSCommand.

Every string the code uses goes into one constant pool at the start of the
block; functions defined in the block use the same pool.
"""
import re

from .asm import Assembler, UNDEFINED


class CompileError(Exception):
    pass


_TOKENS = re.compile(r"""
    (?P<space>\s+|//[^\n]*|/\*.*?\*/)
  | (?P<number>\d+\.\d*|\.\d+|0x[0-9a-fA-F]+|\d+)
  | (?P<string>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')
  | (?P<name>[A-Za-z_$][\w$]*)
  | (?P<punct>==|!=|<=|>=|&&|\|\||[-+*/%<>=!(){}\[\].,;])
""", re.VERBOSE | re.DOTALL)

KEYWORDS = {"var", "function", "if", "else", "while", "return", "new",
            "true", "false", "null", "undefined", "this"}


def tokenize(source):
    tokens, pos = [], 0
    while pos < len(source):
        m = _TOKENS.match(source, pos)
        if not m:
            line = source.count("\n", 0, pos) + 1
            raise CompileError("line %d: unexpected %r" % (line, source[pos]))
        pos = m.end()
        kind = m.lastgroup
        text = m.group(kind)
        if kind == "space":
            continue
        if kind == "number":
            value = int(text, 0) if re.fullmatch(r"0x[0-9a-fA-F]+|\d+", text) else float(text)
            tokens.append(("num", value))
        elif kind == "string":
            tokens.append(("str", bytes(text[1:-1], "utf-8").decode("unicode_escape")))
        elif kind == "name" and text in KEYWORDS:
            tokens.append(("kw", text))
        else:
            tokens.append((kind, text))
    tokens.append(("eof", None))
    return tokens


class Parser:
    """Builds a tree of tuples: ("kind", ...)."""

    BINARY = [("||",), ("&&",), ("==", "!="), ("<", ">", "<=", ">="), ("+", "-"), ("*", "/", "%")]

    def __init__(self, source):
        self.tokens = tokenize(source)
        self.pos = 0

    def peek(self, *texts):
        kind, value = self.tokens[self.pos]
        return kind in ("punct", "kw") and value in texts

    def take(self, *texts):
        if self.peek(*texts):
            self.pos += 1
            return True
        return False

    def expect(self, text):
        if not self.take(text):
            raise CompileError("expected %r, found %r" % (text, self.tokens[self.pos][1]))

    def name(self):
        kind, value = self.tokens[self.pos]
        if kind != "name":
            raise CompileError("expected a name, found %r" % (value,))
        self.pos += 1
        return value

    def program(self):
        body = []
        while self.tokens[self.pos][0] != "eof":
            body.append(self.statement())
        return body

    def block(self):
        self.expect("{")
        body = []
        while not self.take("}"):
            body.append(self.statement())
        return body

    def statement(self):
        if self.peek("{"):
            return ("block", self.block())
        if self.take("var"):
            name = self.name()
            value = self.expression() if self.take("=") else None
            self.take(";")
            return ("var", name, value)
        if self.take("function"):
            name = self.name()
            return ("fundecl", name) + self.function_rest()
        if self.take("if"):
            self.expect("(")
            cond = self.expression()
            self.expect(")")
            then = self.statement()
            other = self.statement() if self.take("else") else None
            return ("if", cond, then, other)
        if self.take("while"):
            self.expect("(")
            cond = self.expression()
            self.expect(")")
            return ("while", cond, self.statement())
        if self.take("return"):
            value = None if self.peek(";", "}") else self.expression()
            self.take(";")
            return ("return", value)
        target = self.expression()
        if self.take("="):
            if target[0] not in ("name", "member", "index"):
                raise CompileError("cannot assign to %s" % target[0])
            value = self.expression()
            self.take(";")
            return ("assign", target, value)
        self.take(";")
        return ("expr", target)

    def function_rest(self):
        self.expect("(")
        params = []
        while not self.take(")"):
            params.append(self.name())
            if not self.peek(")"):
                self.expect(",")
        return (params, self.block())

    def expression(self, level=0):
        if level == len(self.BINARY):
            return self.unary()
        left = self.expression(level + 1)
        while True:
            kind, value = self.tokens[self.pos]
            if kind == "punct" and value in self.BINARY[level]:
                self.pos += 1
                left = ("binary", value, left, self.expression(level + 1))
            else:
                return left

    def unary(self):
        if self.take("!"):
            return ("not", self.unary())
        if self.take("-"):
            operand = self.unary()
            if operand[0] == "num":
                return ("num", -operand[1])
            return ("neg", operand)
        return self.postfix(self.primary())

    def postfix(self, node):
        while True:
            if self.take("."):
                node = ("member", node, self.name())
            elif self.take("["):
                key = self.expression()
                self.expect("]")
                node = ("index", node, key)
            elif self.peek("("):
                node = ("call", node, self.arguments())
            else:
                return node

    def arguments(self):
        self.expect("(")
        args = []
        while not self.take(")"):
            args.append(self.expression())
            if not self.peek(")"):
                self.expect(",")
        return args

    def primary(self):
        kind, value = self.tokens[self.pos]
        self.pos += 1
        if kind == "num":
            return ("num", value)
        if kind == "str":
            return ("str", value)
        if kind == "name":
            return ("name", value)
        if kind == "kw":
            if value in ("true", "false"):
                return ("bool", value == "true")
            if value == "null":
                return ("null",)
            if value == "undefined":
                return ("undefined",)
            if value == "this":
                return ("name", "this")
            if value == "function":
                return ("funlit",) + self.function_rest()
            if value == "new":
                callee = self.primary()
                while self.take("."):
                    callee = ("member", callee, self.name())
                args = self.arguments() if self.peek("(") else []
                return ("new", callee, args)
        if kind == "punct" and value == "(":
            inner = self.expression()
            self.expect(")")
            return inner
        raise CompileError("unexpected %r" % (value,))


BINARY_OPS = {"+": ["add2"], "-": ["subtract"], "*": ["multiply"], "/": ["divide"],
              "%": ["modulo"], "==": ["equals2"], "!=": ["equals2", "not"],
              "<": ["less2"], ">": ["greater"], "<=": ["greater", "not"], ">=": ["less2", "not"]}
# Statements that are single instructions when called without arguments.
TIMELINE_CALLS = {"stop", "play", "nextFrame", "prevFrame"}


class CodeGen:
    def __init__(self, pool):
        self.pool = pool
        self.strings = []
        self.labels = 0

    def new_label(self):
        self.labels += 1
        return "L%d" % self.labels

    def push(self, asm, *values):
        for v in values:
            if isinstance(v, str) and v not in self.strings:
                self.strings.append(v)
        asm.push(*values)

    def statements(self, asm, body):
        for s in body:
            self.statement(asm, s)

    def statement(self, asm, s):
        kind = s[0]
        if kind == "block":
            self.statements(asm, s[1])
        elif kind == "var":
            self.push(asm, s[1])
            if s[2] is None:
                asm.op("defineLocal2")
            else:
                self.expr(asm, s[2])
                asm.op("defineLocal")
        elif kind == "fundecl":
            asm.function(s[1], s[2], self.function_body(s[3]))
        elif kind == "assign":
            target, value = s[1], s[2]
            if target[0] == "name":
                self.push(asm, target[1])
                self.expr(asm, value)
                asm.op("setVariable")
            else:
                self.expr(asm, target[1])
                if target[0] == "member":
                    self.push(asm, target[2])
                else:
                    self.expr(asm, target[2])
                self.expr(asm, value)
                asm.op("setMember")
        elif kind == "expr":
            e = s[1]
            if e[0] == "call" and e[1][0] == "name" and e[1][1] in TIMELINE_CALLS and not e[2]:
                asm.op(e[1][1])
            elif e[0] == "call" and e[1][0] == "name" and e[1][1] == "fscommand":
                # Flash's own form: a getURL of "FSCommand:" and the command.
                if len(e[2]) != 2 or any(a[0] != "str" for a in e[2]):
                    raise CompileError("fscommand takes two strings")
                asm.get_url("FSCommand:" + e[2][0][1], e[2][1][1])
            else:
                self.expr(asm, e)
                asm.op("pop")
        elif kind == "if":
            other, done = self.new_label(), self.new_label()
            self.expr(asm, s[1])
            asm.op("not")
            asm.branch("if", other)
            self.statement(asm, s[2])
            if s[3] is not None:
                asm.branch("jump", done)
            asm.label(other)
            if s[3] is not None:
                self.statement(asm, s[3])
                asm.label(done)
        elif kind == "while":
            top, done = self.new_label(), self.new_label()
            asm.label(top)
            self.expr(asm, s[1])
            asm.op("not")
            asm.branch("if", done)
            self.statement(asm, s[2])
            asm.branch("jump", top)
            asm.label(done)
        elif kind == "return":
            if s[1] is None:
                asm.push(UNDEFINED)
            else:
                self.expr(asm, s[1])
            asm.op("return")
        else:
            raise CompileError("unknown statement %s" % kind)

    def function_body(self, body):
        inner = Assembler(self.pool)
        self.statements(inner, body)
        return inner

    def expr(self, asm, e):
        kind = e[0]
        if kind in ("num", "str", "bool"):
            self.push(asm, e[1])
        elif kind == "null":
            asm.push(None)
        elif kind == "undefined":
            asm.push(UNDEFINED)
        elif kind == "name":
            self.push(asm, e[1])
            asm.op("getVariable")
        elif kind == "member":
            self.expr(asm, e[1])
            self.push(asm, e[2])
            asm.op("getMember")
        elif kind == "index":
            self.expr(asm, e[1])
            self.expr(asm, e[2])
            asm.op("getMember")
        elif kind in ("call", "new"):
            callee, args = e[1], e[2]
            for a in reversed(args):
                self.expr(asm, a)
            asm.push(len(args))
            if callee[0] == "name":
                self.push(asm, callee[1])
                asm.op("callFunction" if kind == "call" else "new")
            elif callee[0] in ("member", "index"):
                self.expr(asm, callee[1])
                if callee[0] == "member":
                    self.push(asm, callee[2])
                else:
                    self.expr(asm, callee[2])
                asm.op("callMethod" if kind == "call" else "newMethod")
            else:
                if kind == "new":
                    raise CompileError("new needs a name")
                self.expr(asm, callee)
                asm.push(UNDEFINED)
                asm.op("callMethod")
        elif kind == "funlit":
            asm.function("", e[1], self.function_body(e[2]))
        elif kind == "not":
            self.expr(asm, e[1])
            asm.op("not")
        elif kind == "neg":
            self.expr(asm, e[1])
            asm.push(-1)
            asm.op("multiply")
        elif kind == "binary":
            op = e[1]
            if op in ("&&", "||"):
                done = self.new_label()
                self.expr(asm, e[2])
                asm.op("pushDuplicate")
                if op == "&&":
                    asm.op("not")
                asm.branch("if", done)
                asm.op("pop")
                self.expr(asm, e[3])
                asm.label(done)
            else:
                self.expr(asm, e[2])
                self.expr(asm, e[3])
                for name in BINARY_OPS[op]:
                    asm.op(name)
        else:
            raise CompileError("unknown expression %s" % kind)


def compile_block(source, pool=True):
    """Compiles source to the bytes of one action block (ending in 0).
    pool: put every string in a constant pool at the start."""
    tree = Parser(source).program()
    if not pool:
        asm = Assembler()
        CodeGen(None).statements(asm, tree)
        return asm.block()
    # The first pass finds the strings; the second pushes them by index.
    gather = CodeGen(None)
    gather.statements(Assembler(), tree)
    asm = Assembler()
    if gather.strings:
        asm.constants(gather.strings)
    CodeGen(asm.pool).statements(asm, tree)
    return asm.block()
