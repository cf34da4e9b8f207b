import struct
import unittest

from swftool.asm import AsmError, Assembler, assemble


def code(text):
    return assemble(text).bytes()


class InstructionTest(unittest.TestCase):
    def test_instructions_give_their_bytes(self):
        table = [
            ("stop", "07"),
            ("getVariable", "1c"),
            ("callMethod", "52"),
            ('push "ab"', "96 04 00 00 61 62 00"),
            ("push 85", "96 05 00 07 55 00 00 00"),
            ("push -2", "96 05 00 07 fe ff ff ff"),
            ("push 1.5", "96 09 00 06 00 00 f8 3f 00 00 00 00"),
            ("push true, false, null, undefined", "96 06 00 05 01 05 00 02 03"),
            ("push r:3", "96 02 00 04 03"),
            ('push "a, b"', "96 06 00 00 61 2c 20 62 00"),
            ('push "x" ; a comment', "96 03 00 00 78 00"),
            ('getURL "page.png", "_level1"', "83 11 00" + " 70 61 67 65 2e 70 6e 67 00 5f 6c 65 76 65 6c 31 00"),
            ("function f(a, b)\npush 1\nend", "9b 0a 00 66 00 02 00 61 00 62 00 08 00" + " 96 05 00 07 01 00 00 00"),
        ]
        for text, expected in table:
            with self.subTest(text=text):
                self.assertEqual(code(text), bytes.fromhex(expected))

    def test_block_ends_with_zero(self):
        self.assertEqual(assemble("stop").block(), b"\x07\x00")

    def test_unknown_instruction_and_bad_nesting_are_refused(self):
        for text in ("jumpy", "stop 1", "end", "function f()\nstop", "jump nowhere", "a:\na:"):
            with self.subTest(text=text):
                with self.assertRaises(AsmError):
                    code(text)


class LabelTest(unittest.TestCase):
    def test_branch_offsets_count_from_the_next_instruction(self):
        got = code("top:\nstop\nif top\njump done\nplay\nplay\ndone:\nstop")
        # stop(1) if(5) jump(5) play play stop
        self.assertEqual(got[1:6], b"\x9d\x02\x00" + struct.pack("<h", 0 - 6))
        self.assertEqual(got[6:11], b"\x99\x02\x00" + struct.pack("<h", 13 - 11))
        self.assertEqual(got[13], 0x07)

    def test_labels_inside_a_function_are_its_own(self):
        got = code("function f()\nagain:\njump again\nend\nagain:\njump again")
        body = got[got.index(b"\x99"):]
        self.assertEqual(body[:5], b"\x99\x02\x00" + struct.pack("<h", -5))
        self.assertEqual(body[5:], b"\x99\x02\x00" + struct.pack("<h", -5))

    def test_branch_past_a_function_skips_its_body(self):
        got = code("jump done\nfunction f()\npush 1\nend\ndone:")
        self.assertEqual(struct.unpack("<h", got[3:5])[0], len(got) - 5)


class ConstantPoolTest(unittest.TestCase):
    def test_pool_strings_are_pushed_by_index(self):
        got = code('constants "a", "bc"\npush "bc", "a", "other"')
        self.assertEqual(got[10:], bytes.fromhex("96 0b 00 08 01 08 00 00 6f 74 68 65 72 00"))

    def test_pool_header_counts_its_strings(self):
        got = code('constants "a", "bc"')
        self.assertEqual(got, bytes.fromhex("88 07 00 02 00 61 00 62 63 00"))

    def test_index_past_255_takes_two_bytes(self):
        asm = Assembler()
        asm.constants(["s%d" % i for i in range(300)])
        start = len(asm.bytes())
        asm.push("s299", "s7")
        self.assertEqual(asm.bytes()[start:], bytes.fromhex("96 05 00 09 2b 01 08 07"))

    def test_functions_use_the_pool_of_their_block(self):
        got = code('constants "x"\nfunction f()\npush "x"\nend')
        self.assertTrue(got.endswith(bytes.fromhex("05 00 96 02 00 08 00")))


if __name__ == "__main__":
    unittest.main()
