"""A client of the game's driver over `--script -`: one line out, its answer back (see the README's
"Playing from a script"). Shared by the picture tools and the window benchmark."""
import json
import os
import subprocess


def level_questions(data, level):
    """The records of `level` in the pack at `data`, by question text (picture questions share texts)."""
    found = {}
    for name in os.listdir(data):
        if name.endswith("Questions.json"):
            for q in json.load(open(os.path.join(data, name)))["questions"]:
                if q.get("category") == level:
                    found.setdefault(q["question"], []).append(q)
    return found


class DriverClient:
    def __init__(self, cmd, name):
        self.name = name
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def do(self, line):
        """Runs one line; stops the tool with the line and the answer unless the line was done."""
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = self.p.stdout.readline().strip()
        if reply != "ok" and not line.startswith("dump"):
            raise SystemExit(f"{self.name}: {line}: {reply}")
        return reply

    def tree(self):
        """The shown tree of `dump json`: a list of root nodes."""
        tree = json.loads(self.do("dump json"))
        self.p.stdout.readline()  # the "ok" after the dump
        return tree["tree"]

    def nodes(self):
        """Every shown element of the dump, by name."""
        found = {}

        def walk(n):
            found.setdefault(n["name"], []).append(n)
            for c in n.get("children", []):
                walk(c)

        for n in self.tree():
            walk(n)
        return found

    @staticmethod
    def label(n):
        return n.get("text") or "".join(c.get("text", "") for c in n.get("children", []))
