#!/usr/bin/env python3
"""Writes the judges' packages the import test reads, each made from its
format's documentation, into OUT_DIR:

  hustoj.zip      a hustoj data folder zipped: NAME[points].in/.out pairs,
                  one pair named in GBK without the UTF-8 flag (as Chinese
                  Windows zips), one in UTF-8 with the flag, and judge.conf
  qdu_cases.zip   QingdaoU's test-case zip: 1.in 1.out 2.in 2.out and info
  qdu_export.zip  QingdaoU's problem export: 1/problem.json (an OI problem
                  with scores and a C++ answer) and 1/testcase/, and
                  2/ a problem with a special judge
  hydro.zip       HydroOJ's data: config.yaml (limits, two subtasks) and
                  a1-1.in/a1-1.out ..., in a testdata/ folder
  hydro_names.zip the same cases as a1-1.in/a1-1.ans ... without config.yaml:
                  the subtasks from the names
  problems.xml    FPS 1.2 with two items, the file with a BOM and CR LF,
                  the second item with a character GBK lacks
  bad/*.zip       damaged and hostile zips, each with one fault

Every sum is of two integers and printed as "和：N" and a newline.
  make_packages.py OUT_DIR
"""
import json
import os
import struct
import sys
import zipfile

out = sys.argv[1]
os.makedirs(os.path.join(out, "bad"), exist_ok=True)


def path(name):
    return os.path.join(out, name)


def write_zip(name, entries, method=zipfile.ZIP_DEFLATED):
    """entries: (name, bytes) or a ZipInfo with its bytes."""
    with zipfile.ZipFile(path(name), "w", method) as archive:
        for entry, data in entries:
            archive.writestr(entry, data)


def patch_names(name, placeholder, real):
    """Puts the raw bytes of a name in place of an ASCII placeholder of the
    same length (zipfile writes every name as ASCII or flagged UTF-8)."""
    assert len(placeholder) == len(real)
    data = open(path(name), "rb").read()
    open(path(name), "wb").write(data.replace(placeholder, real))


def central_entries(data):
    """Offsets of the central directory's records, and of each entry's
    local header."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack("<HII", data[end + 10:end + 20])
    records = []
    at = offset
    for _ in range(count):
        name_length, extra_length, comment_length = struct.unpack("<HHH", data[at + 28:at + 34])
        local = struct.unpack("<I", data[at + 42:at + 46])[0]
        records.append((at, local))
        at += 46 + name_length + extra_length + comment_length
    return records


def sums(pairs):
    return [(a, b, "和：%d\n" % (a + b)) for a, b in pairs]


# hustoj: 样例[20] in GBK (no flag), 负数[30] in UTF-8 (flagged), zero.
gbk_stem = "样例".encode("gbk")
write_zip("hustoj.zip", [
    ("@@@@[20].in", "1 2\n"),
    ("@@@@[20].out", "和：3\n".encode()),
    ("负数[30].in", "-5 3\n"),
    ("负数[30].out", "和：-2\n".encode()),
    ("zero.in", "0 0\n"),
    ("zero.out", "和：0\n".encode()),
    ("judge.conf", "OJ_IGNORE_ESOL=1\n"),
])
patch_names("hustoj.zip", b"@@@@", gbk_stem)

# QingdaoU's test cases as the judge server stores them.
cases = {"1": ("1 2\n", "和：3\n"), "2": ("10 -4\n", "和：6\n")}
info = {"spj": False, "test_cases": {
    number: {"input_name": number + ".in", "output_name": number + ".out",
             "input_size": len(i.encode()), "output_size": len(o.encode()),
             "stripped_output_md5": ""} for number, (i, o) in cases.items()}}
entries = [("info", json.dumps(info))]
for number, (i, o) in cases.items():
    entries += [(number + ".in", i), (number + ".out", o.encode())]
write_zip("qdu_cases.zip", entries)

# QingdaoU's export: problem.json as its ExportProblemSerializer writes it.
answer = ('#include <cstdio>\nint main()\n{\n    int a, b;\n    scanf("%d %d", &a, &b);\n'
          '    printf("和：%d\\n", a + b);\n    return 0;\n}\n')
problem = {
    "display_id": "sum2", "title": "两数之和",
    "description": {"format": "html", "value": "<p>输入两个整数，输出它们的和。</p>"},
    "input_description": {"format": "html", "value": ""},
    "output_description": {"format": "html", "value": ""},
    "hint": {"format": "html", "value": ""},
    "time_limit": 1500, "memory_limit": 128, "rule_type": "OI", "source": "",
    "samples": [{"input": "1 2", "output": "和：3"}],
    "template": {}, "spj": None, "tags": ["入门"],
    "answers": [{"language": "C++", "code": answer}],
    "test_case_score": [{"score": 40, "input_name": "1.in", "output_name": "1.out"},
                        {"score": 60, "input_name": "2.in", "output_name": "2.out"}],
}
special = dict(problem, display_id="spj1", title="任意一个解",
               spj={"language": "C", "code": "int main() { return 0; }"}, rule_type="ACM")
entries = [("1/problem.json", json.dumps(problem, ensure_ascii=False)),
           ("2/problem.json", json.dumps(special))]
for folder in ("1", "2"):
    entries.append((folder + "/testcase/info", json.dumps(info)))
    for number, (i, o) in cases.items():
        entries += [(folder + "/testcase/" + number + ".in", i),
                    (folder + "/testcase/" + number + ".out", o.encode())]
write_zip("qdu_export.zip", entries)

# Hydro: subtask 1 (two cases, 40 points), subtask 2 (one case, 60 points).
config = """type: default
time: 1s
memory: 64m
subtasks:
  - score: 40
    type: min
    cases:
      - input: a1-1.in
        output: a1-1.out
      - input: a1-2.in
        output: a1-2.out
  - score: 60
    type: sum
    cases:
      - input: a2-1.in
        output: a2-1.out
"""
entries = [("testdata/config.yaml", config)]
for stem, (a, b) in (("a1-1", (1, 2)), ("a1-2", (0, 0)), ("a2-1", (7, 8))):
    entries += [("testdata/" + stem + ".in", "%d %d\n" % (a, b)),
                ("testdata/" + stem + ".out", "和：%d\n" % (a + b))]
write_zip("hydro.zip", entries)
write_zip("hydro_names.zip", [(name[len("testdata/"):].replace(".out", ".ans"), data)
                              for name, data in entries[1:]])

# FPS 1.2, as hustoj exports it, saved with a BOM and CR LF.
fps = """<?xml version="1.0" encoding="UTF-8"?>
<fps version="1.2" url="https://github.com/zhblue/freeproblemset/">
<generator name="HUSTOJ" url="https://github.com/zhblue/hustoj/"/>
<item>
<title><![CDATA[plus]]></title>
<time_limit unit="s"><![CDATA[1]]></time_limit>
<memory_limit unit="mb"><![CDATA[64]]></memory_limit>
<description><![CDATA[<p>输入两个整数，输出它们的和。</p>]]></description>
<input><![CDATA[两个整数]]></input>
<output><![CDATA[和]]></output>
<sample_input><![CDATA[1 2
]]></sample_input>
<sample_output><![CDATA[和：3
]]></sample_output>
<test_input><![CDATA[-5 3
]]></test_input>
<test_output><![CDATA[和：-2
]]></test_output>
<test_input><![CDATA[100 200
]]></test_input>
<test_output><![CDATA[和：300
]]></test_output>
<hint><![CDATA[]]></hint>
<source><![CDATA[]]></source>
<solution language="C++"><![CDATA[#include <cstdio>
int main()
{
    int a, b;
    scanf("%d %d", &a, &b);
    printf("和：%d\\n", a + b);
    return 0;
}
]]></solution>
</item>
<item>
<title><![CDATA[两数之和（表情）]]></title>
<time_limit unit="ms"><![CDATA[2000]]></time_limit>
<memory_limit unit="kb"><![CDATA[131072]]></memory_limit>
<description><![CDATA[<p>和的后面画一个笑脸。</p>]]></description>
<sample_input><![CDATA[1 1
]]></sample_input>
<sample_output><![CDATA[和：2
\U0001F600
]]></sample_output>
</item>
</fps>
"""
fps = fps.replace("\\U0001F600", "\U0001F600").replace("\\\\n", "\\n")
with open(path("problems.xml"), "wb") as f:
    f.write(b"\xef\xbb\xbf" + fps.replace("\n", "\r\n").encode())

# The bad ones.
sum_entries = [("1.in", "1 2\n"), ("1.out", "和：3\n".encode())]
write_zip("bad/outside.zip", sum_entries + [("../evil.in", "1 2\n")])
write_zip("bad/absolute.zip", sum_entries + [("/etc/evil.in", "1 2\n")])
link = zipfile.ZipInfo("data.in")
link.create_system = 3
link.external_attr = 0o120777 << 16
write_zip("bad/link.zip", [(link, "/etc/passwd")] + sum_entries[1:])
write_zip("bad/nameless.zip", sum_entries + [("@@.in", "1 2\n")])
patch_names("bad/nameless.zip", b"@@.in", b"\xff\xfe.in")
write_zip("bad/no_cases.zip", [("readme.txt", "两数之和\n".encode())])
# 20 MB that says it is 20 MB: beyond the 16 MB of one file.
write_zip("bad/large.zip", sum_entries + [("2.in", b"\0" * (20 << 20))])
# 20 MB that says it is 1000 bytes: found only by inflating it.
write_zip("bad/bomb.zip", sum_entries + [("2.in", b"\0" * (20 << 20)), ("2.out", "和：0\n".encode())])
data = bytearray(open(path("bad/bomb.zip"), "rb").read())
central, local = central_entries(bytes(data))[2]
data[central + 24:central + 28] = struct.pack("<I", 1000)
data[local + 22:local + 26] = struct.pack("<I", 1000)
open(path("bad/bomb.zip"), "wb").write(bytes(data))
# A byte of the compressed data changed.
write_zip("bad/damaged.zip", sum_entries + [("2.in", "10 20\n" * 100), ("2.out", "和：30\n".encode())])
data = bytearray(open(path("bad/damaged.zip"), "rb").read())
central, local = central_entries(bytes(data))[2]
data[local + 30 + len("2.in") + 2] ^= 0x55
open(path("bad/damaged.zip"), "wb").write(bytes(data))
# An entry whose encryption flag is set.
write_zip("bad/encrypted.zip", sum_entries, zipfile.ZIP_STORED)
data = bytearray(open(path("bad/encrypted.zip"), "rb").read())
central, local = central_entries(bytes(data))[1]
data[central + 8] |= 1
data[local + 6] |= 1
open(path("bad/encrypted.zip"), "wb").write(bytes(data))
# 1 GB that starts as a zip does (a sparse file).
with open(path("bad/huge.zip"), "wb") as f:
    f.write(b"PK\x03\x04")
    f.truncate(1 << 30)
