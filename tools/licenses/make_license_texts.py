#!/usr/bin/env python3
"""Writes assets/open_source_licenses.txt, the licences of the libraries and fonts the game ships, from
the Debian copyright files of the packages they come from (run on a machine set up by scripts/setup):
    python3 tools/licenses/make_license_texts.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "assets", "open_source_licenses.txt")

# (what the game uses it for, the Debian package whose copyright file holds its licence)
SHIPPED = [
    ("Dear ImGui: the interface", "libimgui-dev"),
    ("GLFW: the window and input", "libglfw3"),
    ("OpenAL Soft: sound output", "libopenal1"),
    ("stb (stb_image, stb_image_write, stb_vorbis, stb_truetype): pictures, music, fonts", "libstb-dev"),
    ("RapidJSON: saves and settings", "rapidjson-dev"),
    ("libzip: saved worlds", "libzip4"),
    ("zlib: compression", "zlib1g"),
    ("{fmt}: text formatting", "libfmt9"),
    ("spdlog: the log", "libspdlog1.10"),
    ("GLM: vector maths", "libglm-dev"),
    ("Boost.Stacktrace: crash reports", "libboost-stacktrace-dev"),
    ("FreeType: font rendering", "libfreetype6"),
    ("Noto Sans and Noto Sans Mono: the interface text", "fonts-noto-core"),
    ("Noto Sans CJK and Noto Serif CJK: Chinese and Japanese text, the Chinese logo", "fonts-noto-cjk"),
    ("AR PL UKai: handwritten Chinese text", "fonts-arphic-ukai"),
]

# libbacktrace (names the frames of a crash report) comes with GCC; its own notice is short.
LIBBACKTRACE = """Copyright (C) 2012-2022 Free Software Foundation, Inc.

Redistribution and use in source and binary forms, with or without modification, are permitted provided
that the following conditions are met:
    (1) Redistributions of source code must retain the above copyright notice, this list of conditions
    and the following disclaimer.
    (2) Redistributions in binary form must reproduce the above copyright notice, this list of conditions
    and the following disclaimer in the documentation and/or other materials provided with the
    distribution.
    (3) The name of the author may not be used to endorse or promote products derived from this software
    without specific prior written permission.

THIS SOFTWARE IS PROVIDED BY THE AUTHOR "AS IS" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED.
IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF
USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
"""

RULE = "=" * 100


def main():
    parts = ["Wildmere uses the following open source libraries and fonts. Their licences follow.\n"]
    for what, package in SHIPPED:
        with open(f"/usr/share/doc/{package}/copyright", encoding="utf-8", errors="replace") as f:
            parts.append(f"{RULE}\n{what}\n{RULE}\n{f.read().rstrip()}\n")
    parts.append(f"{RULE}\nlibbacktrace: names the frames of a crash report\n{RULE}\n{LIBBACKTRACE}")
    with open(os.path.join(ROOT, "assets", "fonts", "LICENSE-icons.txt"), encoding="utf-8") as f:
        parts.append(f"{RULE}\nThe icon fonts, re-drawn from Material Design Icons\n{RULE}\n{f.read().rstrip()}\n")
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(parts))


if __name__ == "__main__":
    main()
