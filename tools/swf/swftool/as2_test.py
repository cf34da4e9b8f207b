import unittest

from swftool.as2 import CompileError, compile_block
from swftool.asm import assemble


def as2(source):
    return compile_block(source, pool=False)


def asm(text):
    return assemble(text).block()


class CompilerTest(unittest.TestCase):
    def test_programs_compile_to_their_instructions(self):
        table = [
            ("var a = 1;", 'push "a"\npush 1\ndefineLocal'),
            ("var a;", 'push "a"\ndefineLocal2'),
            ("a = b;", 'push "a"\npush "b"\ngetVariable\nsetVariable'),
            ("o.p = 2.5;", 'push "o"\ngetVariable\npush "p"\npush 2.5\nsetMember'),
            ("o[k] = null;", 'push "o"\ngetVariable\npush "k"\ngetVariable\npush null\nsetMember'),
            ("x = o.p.q;", 'push "x"\npush "o"\ngetVariable\npush "p"\ngetMember\npush "q"\ngetMember\nsetVariable'),
            ("f(1, 'two');", 'push "two"\npush 1\npush 2\npush "f"\ncallFunction\npop'),
            ("o.m();", 'push 0\npush "o"\ngetVariable\npush "m"\ncallMethod\npop'),
            ("x = new Sound(c);", 'push "x"\npush "c"\ngetVariable\npush 1\npush "Sound"\nnew\nsetVariable'),
            ("x = new a.B();", 'push "x"\npush 0\npush "a"\ngetVariable\npush "B"\nnewMethod\nsetVariable'),
            ("stop();", "stop"),
            ("x = this;", 'push "x"\npush "this"\ngetVariable\nsetVariable'),
            ("x = -y;", 'push "x"\npush "y"\ngetVariable\npush -1\nmultiply\nsetVariable'),
            ("x = -3;", 'push "x"\npush -3\nsetVariable'),
            ("x = 1 + 2 * 3;", 'push "x"\npush 1\npush 2\npush 3\nmultiply\nadd2\nsetVariable'),
            ("x = (1 - 2) / 3;", 'push "x"\npush 1\npush 2\nsubtract\npush 3\ndivide\nsetVariable'),
            ("x = a != b;", 'push "x"\npush "a"\ngetVariable\npush "b"\ngetVariable\nequals2\nnot\nsetVariable'),
            ("x = a <= 1;", 'push "x"\npush "a"\ngetVariable\npush 1\ngreater\nnot\nsetVariable'),
            ("x = a >= 1;", 'push "x"\npush "a"\ngetVariable\npush 1\nless2\nnot\nsetVariable'),
            ("x = !a;", 'push "x"\npush "a"\ngetVariable\nnot\nsetVariable'),
            ("x = a && b;", 'push "x"\npush "a"\ngetVariable\npushDuplicate\nnot\nif L1\npop\n'
                            'push "b"\ngetVariable\nL1:\nsetVariable'),
            ("x = a || b;", 'push "x"\npush "a"\ngetVariable\npushDuplicate\nif L1\npop\n'
                            'push "b"\ngetVariable\nL1:\nsetVariable'),
            ("if (a) stop();", 'push "a"\ngetVariable\nnot\nif L1\nstop\nL1:'),
            ("if (a) { stop(); } else { play(); }",
             'push "a"\ngetVariable\nnot\nif L1\nstop\njump L2\nL1:\nplay\nL2:'),
            ("while (a) { a = a - 1; }",
             'L1:\npush "a"\ngetVariable\nnot\nif L2\npush "a"\npush "a"\ngetVariable\npush 1\n'
             'subtract\nsetVariable\njump L1\nL2:'),
            ("function f(p) { return p; }", 'function f(p)\npush "p"\ngetVariable\nreturn\nend'),
            ("o.h = function() { return; };", 'push "o"\ngetVariable\npush "h"\nfunction ()\npush undefined\n'
                                             'return\nend\nsetMember'),
            ("(function() {})();", 'push 0\nfunction ()\nend\npush undefined\ncallMethod\npop'),
            ("// a comment\n/* another */ stop();", "stop"),
            ('fscommand("fullscreen", "true");', 'getURL "FSCommand:fullscreen", "true"'),
        ]
        for source, expected in table:
            with self.subTest(source=source):
                self.assertEqual(as2(source).hex(" "), asm(expected).hex(" "))

    def test_strings_go_into_one_pool_in_order_of_use(self):
        got = compile_block('o.m("o");')
        self.assertEqual(got, asm('constants "o", "m"\npush "o"\npush 1\npush "o"\ngetVariable\n'
                                  'push "m"\ncallMethod\npop'))
        self.assertEqual(got[:10], bytes.fromhex("88 06 00 02 00 6f 00 6d 00 96"))

    def test_bad_programs_are_refused(self):
        for source in ("f() = 1;", "var 1;", "if (a stop();", "x = 'open;", "x = new 3();", "x = #;",
                       "fscommand(a, 'b');", "fscommand('a');"):
            with self.subTest(source=source):
                with self.assertRaises(CompileError):
                    as2(source)


if __name__ == "__main__":
    unittest.main()
