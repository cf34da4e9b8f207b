"""An AVM1 assembler: instructions, labels, a constant pool, functions.

Code is built either through `Assembler` methods or from text:

    constants "soundvolume", "_global"
    push "soundvolume", 85        ; strings in the pool are pushed by index
    setVariable
    loop:
    push r:1, 1.5, true, null, undefined
    if loop                       ; branch offsets are resolved at the end
    function name(a, b)           ; a function literal, its body up to `end`
      return
    end

Integers are pushed as 32-bit integers, other numbers as doubles.
"""
import re
import struct

# Instructions without operands.
SIMPLE = {
    "nextFrame": 0x04, "prevFrame": 0x05, "play": 0x06, "stop": 0x07,
    "add": 0x0A, "subtract": 0x0B, "multiply": 0x0C, "divide": 0x0D,
    "equals": 0x0E, "less": 0x0F, "and": 0x10, "or": 0x11, "not": 0x12,
    "pop": 0x17, "toInteger": 0x18, "getVariable": 0x1C, "setVariable": 0x1D,
    "getProperty": 0x22, "setProperty": 0x23, "trace": 0x26, "random": 0x30,
    "getTime": 0x34, "delete": 0x3A, "delete2": 0x3B, "defineLocal": 0x3C,
    "callFunction": 0x3D, "return": 0x3E, "modulo": 0x3F, "new": 0x40,
    "defineLocal2": 0x41, "initArray": 0x42, "initObject": 0x43, "typeOf": 0x44,
    "add2": 0x47, "less2": 0x48, "equals2": 0x49, "toNumber": 0x4A, "toString": 0x4B,
    "pushDuplicate": 0x4C, "swap": 0x4D, "getMember": 0x4E, "setMember": 0x4F,
    "increment": 0x50, "decrement": 0x51, "callMethod": 0x52, "newMethod": 0x53,
    "instanceOf": 0x54, "enumerate2": 0x55, "greater": 0x67, "strictEquals": 0x66,
    "extends": 0x69,
}
BRANCHES = {"jump": 0x99, "if": 0x9D}


class AsmError(Exception):
    pass


class Register:
    def __init__(self, number):
        self.number = number

    def __eq__(self, other):
        return isinstance(other, Register) and other.number == self.number

    def __hash__(self):
        return hash(("r", self.number))


class Undefined:
    pass


UNDEFINED = Undefined()


def _long(code, payload):
    return bytes([code]) + struct.pack("<H", len(payload)) + payload


class Assembler:
    """Collects instructions; `bytes()` resolves labels and returns the code
    (without the closing zero: `block()` adds it for a DoAction)."""

    def __init__(self, pool=None):
        self.items = []   # bytes, or ("branch", code, label), or ("label", name)
        self.pool = list(pool) if pool else None

    # -- building
    def constants(self, strings):
        self.pool = list(strings)
        payload = struct.pack("<H", len(self.pool)) + b"".join(
            s.encode("utf-8") + b"\0" for s in self.pool)
        self.items.append(_long(0x88, payload))

    def op(self, name):
        if name not in SIMPLE:
            raise AsmError("unknown instruction %r" % name)
        self.items.append(bytes([SIMPLE[name]]))

    def push(self, *values):
        payload = b""
        for v in values:
            payload += self._push_value(v)
        self.items.append(_long(0x96, payload))

    def _push_value(self, v):
        if isinstance(v, bool):
            return bytes([5, 1 if v else 0])
        if v is None:
            return b"\x02"
        if v is UNDEFINED:
            return b"\x03"
        if isinstance(v, Register):
            return bytes([4, v.number])
        if isinstance(v, int):
            if not -2**31 <= v < 2**31:
                return b"\x06" + _double(float(v))
            return b"\x07" + struct.pack("<i", v)
        if isinstance(v, float):
            return b"\x06" + _double(v)
        if isinstance(v, str):
            if self.pool is not None and v in self.pool:
                i = self.pool.index(v)
                return bytes([8, i]) if i < 256 else b"\x09" + struct.pack("<H", i)
            return b"\x00" + v.encode("utf-8") + b"\0"
        raise AsmError("cannot push %r" % (v,))

    def label(self, name):
        self.items.append(("label", name))

    def branch(self, name, target):
        self.items.append(("branch", BRANCHES[name], target))

    def function(self, name, params, body):
        """body: an Assembler for the function's code (it shares our pool)."""
        code = body.bytes()
        payload = (name.encode("utf-8") + b"\0" + struct.pack("<H", len(params))
                   + b"".join(p.encode("utf-8") + b"\0" for p in params)
                   + struct.pack("<H", len(code)))
        self.items.append(_long(0x9B, payload) + code)

    def get_url(self, url, target):
        self.items.append(_long(0x83, url.encode("utf-8") + b"\0" + target.encode("utf-8") + b"\0"))

    def raw(self, data):
        self.items.append(bytes(data))

    # -- output
    def bytes(self):
        labels, pos = {}, 0
        for item in self.items:
            if isinstance(item, tuple):
                if item[0] == "label":
                    if item[1] in labels:
                        raise AsmError("label %r defined twice" % item[1])
                    labels[item[1]] = pos
                else:
                    pos += 5
            else:
                pos += len(item)
        out = bytearray()
        for item in self.items:
            if isinstance(item, tuple):
                if item[0] == "branch":
                    if item[2] not in labels:
                        raise AsmError("unknown label %r" % item[2])
                    offset = labels[item[2]] - (len(out) + 5)
                    out += _long(item[1], struct.pack("<h", offset))
            else:
                out += item
        return bytes(out)

    def block(self):
        return self.bytes() + b"\0"


def _double(value):
    # AVM1 doubles are two little-endian 32-bit halves, the high half first.
    raw = struct.pack("<d", value)
    return raw[4:] + raw[:4]


# -- text form

_TOKEN = re.compile(r'\s*(?:("(?:[^"\\]|\\.)*")|([^,\s][^,]*?))\s*(?:,|$)')


def _operands(text):
    values, pos = [], 0
    text = text.strip()
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m or m.end() == pos:
            raise AsmError("bad operands %r" % text)
        pos = m.end()
        values.append(_literal(m.group(1) or m.group(2)))
    return values


def _literal(word):
    if word.startswith('"'):
        return bytes(word[1:-1], "utf-8").decode("unicode_escape")
    if word in ("true", "false"):
        return word == "true"
    if word == "null":
        return None
    if word == "undefined":
        return UNDEFINED
    if word.startswith("r:"):
        return Register(int(word[2:]))
    try:
        return int(word, 0)
    except ValueError:
        return float(word)


def _strip_comment(line):
    out, quoted = "", False
    for i, ch in enumerate(line):
        if ch == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        if ch == ";" and not quoted:
            break
        out += ch
    return out.strip()


def assemble(text, pool=None):
    """Assembles text; returns the Assembler (call .bytes() or .block())."""
    lines = [_strip_comment(l) for l in text.splitlines()]
    asm, _ = _assemble_lines(lines, 0, pool, nested=False)
    return asm


def _assemble_lines(lines, start, pool, nested):
    asm = Assembler(pool)
    i = start
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line:
            continue
        if line == "end":
            if not nested:
                raise AsmError("`end` without `function`")
            return asm, i
        if re.fullmatch(r"[A-Za-z_][\w]*:", line):
            asm.label(line[:-1])
            continue
        word, _, rest = line.partition(" ")
        if word == "constants":
            asm.constants(_operands(rest))
        elif word == "push":
            asm.push(*_operands(rest))
        elif word in BRANCHES:
            asm.branch(word, rest.strip())
        elif word == "function":
            m = re.fullmatch(r"function\s*([\w$]*)\s*\(([^)]*)\)", line)
            if not m:
                raise AsmError("bad function line %r" % line)
            params = [p.strip() for p in m.group(2).split(",") if p.strip()]
            body, i = _assemble_lines(lines, i, asm.pool, nested=True)
            asm.function(m.group(1), params, body)
        elif word == "getURL":
            url, target = _operands(rest)
            asm.get_url(url, target)
        elif word in SIMPLE and not rest:
            asm.op(word)
        else:
            raise AsmError("unknown instruction %r" % line)
    if nested:
        raise AsmError("`function` without `end`")
    return asm, i
