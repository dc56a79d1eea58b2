#!/usr/bin/env python3
"""Finds the file-scope names that the files of one compile batch would share.

The build compiles the sources of its larger targets in batches
(tarnel_batch_sources in cmake/Tarnel.cmake): one generated source includes
several files, so that what one file declares at file scope is seen by the
files after it. A name defined twice fails the compile, but some meetings
compile silently and change what a later file calls:

- a function of internal linkage (static, or in an anonymous namespace) of
  one file and a function of the same name defined at namespace scope in
  another file of the batch: the later file's call may pick the other file's
  overload when its argument types fit that one better;
- a using-directive at namespace scope, which opens its namespace to the
  later files of the batch that do not open it themselves;
- a #define that the file does not #undef again, which rewrites the later
  files' code.

(Two variables or types of one name in one batch fail the compile; a
variable written with a constructor's parentheses is reported with the
functions, as this reader cannot tell them apart.)

This reads the batches that a build folder's configure wrote
(<target>_batches/batch<N>.cpp, each including its files by their path below
the target's folder), reads those files with a small C++ tokenizer (comments,
strings and preprocessor lines taken out, braces tracked), and prints every
such meeting with the files and lines. Exit status 1 when there is one. A
file added to a target moves the files after it into other batches, so that
a meeting can appear in files that did not change: the test that runs this
names them.

    scripts/batchnames.py [BUILD_DIR]

Name a file's own helpers after its subject, give helpers that several files
share to the folder's shared header, write using-directives inside the
functions that need them, and #undef a file's own macros at its end.
"""

import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)")
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_]\w*)")
TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\d[\w.']*|\S")
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]+$")
TYPE_KEYS = {"class", "struct", "union", "enum", "typedef", "friend", "concept"}


LEXEME = re.compile(r"""//[^\n]*|/\*.*?(?:\*/|\Z)|(?:\b(?:u8|[uUL])?R"([^()\\ ]{0,16})\((?:.*?)\)\1")"""
                    r"""|"(?:\\.|[^"\\\n])*"|(?<![\w'])'(?:\\.|[^'\\\n])*'""", re.S)


def strip_code(text):
    """Returns the text's lines with comments, string and character literals
    blanked out (line breaks kept, so that lines still count), and the
    preprocessor lines apart: (code lines, [(line number, directive)])."""

    def blank(m):
        lexeme = m.group(0)
        breaks = "\n" * lexeme.count("\n")
        if lexeme.startswith("/"):
            return " " + breaks
        return (" 0 " if lexeme.startswith("'") else " __str__ ") + breaks

    lines = LEXEME.sub(blank, text).split("\n")
    code = []
    directives = []
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.lstrip().startswith("#"):
            start = k
            whole = line
            while whole.endswith("\\") and k + 1 < len(lines):
                k += 1
                whole = whole[:-1] + " " + lines[k]
            directives.append((start + 1, whole))
            code.extend([""] * (k - start + 1))
        else:
            code.append(line)
        k += 1
    return code, directives


def tokens(code):
    for number, line in enumerate(code, 1):
        for m in TOKEN.finditer(line):
            yield number, m.group(0)


def skip_balanced(toks, i, opening, closing):
    """Index after the token that closes toks[i] (an opening one)."""
    depth = 0
    while i < len(toks):
        t = toks[i][1]
        if t == opening:
            depth += 1
        elif t == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def declared_function(decl):
    """Whether a declaration at namespace scope declares a function, its
    unqualified name ("" for a class's member, an operator template and the
    like) and whether it says static: (function, name, static)."""
    words = [t for _, t in decl]
    k = 0
    # A macro call at namespace scope that takes no semicolon, as
    # Q_DECLARE_METATYPE(T), runs into the declaration after it.
    while k + 1 < len(words) and MACRO_CALL.match(words[k]) and words[k + 1] == "(":
        k = skip_balanced(decl, k + 1, "(", ")")
    if k < len(words) and words[k] == "template":
        if k + 1 < len(words) and words[k + 1] == "<":
            depth = 0
            k += 1
            while k < len(words):
                depth += {"<": 1, ">": -1}.get(words[k], 0)
                k += 1
                if depth == 0:
                    break
    words = words[k:]
    if not words or words[0] in TYPE_KEYS or words[0] in ("using", "namespace", "static_assert"):
        return False, "", False
    depth = 0
    j = 0
    while j < len(words):
        w = words[j]
        if w == "operator" and depth == 0:
            end = j + 1
            if words[end:end + 2] == ["(", ")"]:
                end += 2
            while end < len(words) and words[end] != "(":
                end += 1
            qualified = j > 0 and words[j - 1] == "::"
            return True, "" if qualified else "operator" + "".join(words[j + 1:end]), "static" in words[:j]
        if w == "(" and depth == 0:
            if j == 0:
                return False, "", False
            name = words[j - 1]
            function = bool(re.match(r"^[A-Za-z_]\w*$", name)) and name not in ("decltype", "alignas", "__str__")
            # A macro that opens a body, as a test case's, defines no function of that name.
            qualified = (j > 1 and words[j - 2] == "::") or MACRO_CALL.match(name)
            return function, name if function and not qualified else "", "static" in words[:j]
        if w in ("(", "[", "{", "<"):
            depth += 1
        elif w in (")", "]", "}", ">"):
            depth = max(0, depth - 1)
        elif w == "=" and depth == 0:
            return False, "", False
        j += 1
    return False, "", False


def file_scope(path):
    """What a source declares at file scope: {name: (line, internal)} of its
    functions, [(line, namespace, enclosing named namespaces)] of its
    using-directives, [(line, macro)] of the macros it defines and leaves
    defined, and the set of named namespaces it opens (each as the tuple of
    its enclosing names)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code, directives = strip_code(f.read())
    defined = {}
    for line, text in directives:
        m = DEFINE.match(text)
        if m:
            defined[m.group(1)] = line
        m = UNDEF.match(text)
        if m:
            defined.pop(m.group(1), None)
    macros = sorted((line, name) for name, line in defined.items())

    toks = list(tokens(code))
    functions = {}
    usings = []
    scopes = []  # "named", "anonymous" or "linkage" for each open namespace-like brace
    names = []  # the named namespaces open, innermost last, one entry per scope
    opened = set()
    decl = []
    parens = 0

    def record(name, static, line):
        internal = static or "anonymous" in scopes
        prior = functions.get(name)
        if not prior or (internal and not prior[1]):
            functions[name] = (line, internal)

    i = 0
    while i < len(toks):
        line, t = toks[i]
        if t == "{" and parens > 0:
            # A braced argument or default value inside a declaration's parentheses.
            i = skip_balanced(toks, i, "{", "}")
            decl.append((line, "{}"))
            continue
        if t in ("(", ")"):
            parens += 1 if t == "(" else -1
        if t == "}":
            if scopes:
                scopes.pop()
                names.pop()
            decl, parens = [], 0
            i += 1
            continue
        if t == ";" and parens <= 0:
            if [w for _, w in decl[:2]] == ["using", "namespace"]:
                usings.append((decl[0][0], "".join(w for _, w in decl[2:]), tuple(n for n in names if n)))
            else:
                function, name, static = declared_function(decl)
                if name:
                    record(name, static, decl[0][0])
            decl, parens = [], 0
            i += 1
            continue
        if t == "{":
            words = [w for _, w in decl]
            if words[:1] == ["namespace"] or words[:2] == ["inline", "namespace"]:
                scopes.append("anonymous" if words[-1] == "namespace" else "named")
                names.append("" if words[-1] == "namespace" else "".join(words[1 + words.index("namespace"):]))
                opened.add(tuple(n for n in names if n))
                decl = []
                i += 1
                continue
            if words == ["extern", "__str__"]:
                scopes.append("linkage")
                names.append("")
                decl = []
                i += 1
                continue
            function, name, static = declared_function(decl)
            i = skip_balanced(toks, i, "{", "}")
            follows = toks[i][1] if i < len(toks) else ";"
            # In a function's declaration a block followed by a comma or
            # another block initialises a member; any other ends the body.
            if function and follows not in (",", "{"):
                if name:
                    record(name, static, decl[0][0])
                decl, parens = [], 0
            else:
                decl.append((line, "{}"))
            continue
        decl.append((line, t))
        i += 1
    return functions, usings, macros, opened


def batches(build):
    """Yields (batch source, [included file paths]) for every batch the build
    folder holds, the files found below the target's source folder."""
    top = None
    cache = os.path.join(build, "CMakeCache.txt")
    with open(cache, encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:INTERNAL="):
                top = line.split("=", 1)[1].strip()
    if not top:
        sys.exit(f"{cache}: no CMAKE_HOME_DIRECTORY")
    for root, dirs, files in os.walk(build):
        dirs.sort()
        if not root.endswith("_batches"):
            continue
        # The batches are written into the binary folder of the target's
        # source folder.
        source_dir = os.path.join(top, os.path.relpath(os.path.dirname(root), build))
        for name in sorted(files, key=lambda n: (len(n), n)):
            if not re.match(r"batch\d+\.cpp$", name):
                continue
            batch = os.path.join(root, name)
            included = []
            with open(batch, encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m:
                        included.append(os.path.normpath(os.path.join(source_dir, m.group(1))))
            yield batch, top, included


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/test", help="build folder (default build/test)")
    args = parser.parse_args()
    found = []
    seen_batches = 0
    scope_cache = {}
    for batch, top, files in batches(args.build):
        seen_batches += 1
        name_of_batch = os.path.relpath(batch, args.build)
        scopes = []
        for path in files:
            if path not in scope_cache:
                if not os.path.exists(path):
                    found.append(f"{name_of_batch}: includes {path}, which does not exist")
                    continue
                scope_cache[path] = file_scope(path)
            scopes.append((os.path.relpath(path, top), scope_cache[path]))
        named = collections.defaultdict(list)
        for index, (where, (functions, usings, macros, _)) in enumerate(scopes):
            later = scopes[index + 1:]
            for name, (line, internal) in functions.items():
                named[name].append((where, line, internal))
            for line, namespace, inside in usings:
                # A directive inside a named namespace reaches only the later
                # files that open that namespace again; a later file that
                # opens the same namespace there itself loses nothing.
                reached = [w for w, (_, theirs, _, opens) in later
                           if (not inside or inside in opens)
                           and (namespace, inside) not in {(n, i) for _, n, i in theirs}]
                if reached:
                    found.append(f"{where}:{line}: 'using namespace {namespace}' at namespace scope reaches "
                                 f"{', '.join(reached)} in {name_of_batch}")
            for line, macro in macros:
                if later:
                    found.append(f"{where}:{line}: #define {macro} without #undef reaches "
                                 f"{', '.join(w for w, _ in later)} in {name_of_batch}")
        for name, places in sorted(named.items()):
            if len({p[0] for p in places}) > 1 and any(p[2] for p in places):
                listed = ", ".join(f"{w}:{line}" + (" (internal)" if internal else "")
                                   for w, line, internal in places)
                found.append(f"'{name}' is declared at namespace scope by several files of {name_of_batch}, "
                             f"at least one of them with internal linkage: {listed}")
    if seen_batches == 0:
        sys.exit(f"{args.build}: no batches found (not configured?)")
    for message in found:
        print(message)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
