// An independent peer for the progress file: the runtime's own BinaryFormatter reads our files and writes
// files for us. `read FILE` prints the record in the same canonical JSON as `quizctl progress show`;
// `write FILE CASE` writes one of the cases below.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class UserData {
    public Dictionary<string, int> categoryPoints;
    public Dictionary<string, List<string>> categoryRewards;
    public List<string> categoriesUnlocked;
    public Dictionary<string, List<string>> categoryQuestionsAsked;
    public int? credits;
    public int? diamonds;
    public int? showRatePopupCounter;
    public bool? firstOpen;
}

// Our files carry the game's library name; map its UserData onto ours, leave everything else alone.
class AnyLibraryBinder : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName == "UserData") return typeof(UserData);
        return Type.GetType(typeName + ", " + assemblyName, true);
    }
}

static class Peer {
    static string Str(string s) {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"') b.Append("\\\"");
            else if (c == '\\') b.Append("\\\\");
            else if (c < 0x20) b.AppendFormat("\\u{0:x4}", (int)c);
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    static string List(List<string> l) {
        if (l == null) return "null";
        var parts = new List<string>();
        foreach (var s in l) parts.Add(Str(s));
        return "[" + string.Join(", ", parts) + "]";
    }

    static string Points(Dictionary<string, int> d) {
        if (d == null) return "null";
        var parts = new List<string>();
        foreach (var kv in d) parts.Add(Str(kv.Key) + ": " + kv.Value);
        return "{" + string.Join(", ", parts) + "}";
    }

    static string Lists(Dictionary<string, List<string>> d) {
        if (d == null) return "null";
        var parts = new List<string>();
        foreach (var kv in d) parts.Add(Str(kv.Key) + ": " + List(kv.Value));
        return "{" + string.Join(", ", parts) + "}";
    }

    static string Num(int? n) { return n.HasValue ? n.Value.ToString() : "null"; }

    static string Dump(UserData u) {
        var b = new StringBuilder();
        b.Append("{\n");
        b.Append("  \"categoryPoints\": " + Points(u.categoryPoints) + ",\n");
        b.Append("  \"categoryRewards\": " + Lists(u.categoryRewards) + ",\n");
        b.Append("  \"categoriesUnlocked\": " + List(u.categoriesUnlocked) + ",\n");
        b.Append("  \"categoryQuestionsAsked\": " + Lists(u.categoryQuestionsAsked) + ",\n");
        b.Append("  \"credits\": " + Num(u.credits) + ",\n");
        b.Append("  \"diamonds\": " + Num(u.diamonds) + ",\n");
        b.Append("  \"showRatePopupCounter\": " + Num(u.showRatePopupCounter) + ",\n");
        b.Append("  \"firstOpen\": " + (u.firstOpen.HasValue ? (u.firstOpen.Value ? "true" : "false") : "null") + "\n");
        b.Append("}\n");
        return b.ToString();
    }

    static UserData Case(string name) {
        var u = new UserData();
        switch (name) {
            case "fresh":
                // What a first run holds: maps made with new and never filled.
                u.categoryPoints = new Dictionary<string, int>();
                u.categoryRewards = new Dictionary<string, List<string>>();
                u.categoriesUnlocked = new List<string>();
                u.categoryQuestionsAsked = new Dictionary<string, List<string>>();
                u.credits = 120; u.diamonds = 0; u.showRatePopupCounter = 1; u.firstOpen = false;
                return u;
            case "shared": {
                // One string object used everywhere, as a game whose ids come from one content tree has it:
                // the formatter writes it once and refers to it after that.
                string history = "history", l1 = "history-1", l2 = "history-2";
                u.categoryPoints = new Dictionary<string, int> { { history, 30 }, { l1, 10 }, { l2, 7 }, { "Ärger ☃ 漢字", -5 } };
                u.categoryRewards = new Dictionary<string, List<string>> {
                    { l1, new List<string> { "1s-collected", "2s-collected", "3s" } },
                    { l2, new List<string>() },
                };
                u.categoriesUnlocked = new List<string> { l2, l1, l2 };
                var asked = new List<string>();
                for (int i = 0; i < 300; i++) asked.Add(i % 7 == 0 ? null : "uuid-" + i);
                u.categoryQuestionsAsked = new Dictionary<string, List<string>> { { history, asked }, { l1, asked } };
                u.credits = int.MaxValue; u.diamonds = int.MinValue; u.showRatePopupCounter = -1; u.firstOpen = true;
                return u;
            }
            case "nulls":
                u.categoryRewards = new Dictionary<string, List<string>> { { "a", null }, { "b", new List<string> { null, "x\n\"y\"" } } };
                u.categoryQuestionsAsked = new Dictionary<string, List<string>>(16);
                u.diamonds = 7;
                return u;
        }
        throw new ArgumentException("unknown case " + name);
    }

    static int Main(string[] args) {
        try {
            Console.OutputEncoding = new UTF8Encoding(false);
            var f = new BinaryFormatter();
            if (args.Length == 2 && args[0] == "read") {
                f.Binder = new AnyLibraryBinder();
                using (var s = File.OpenRead(args[1])) {
                    object o = f.Deserialize(s);
                    if (s.Position != s.Length) throw new SerializationException("bytes after the record");
                    var u = o as UserData;
                    if (u == null) throw new SerializationException("root is " + o.GetType());
                    Console.Out.Write(Dump(u));
                }
                return 0;
            }
            if (args.Length == 3 && args[0] == "write") {
                using (var s = File.Create(args[1])) f.Serialize(s, Case(args[2]));
                return 0;
            }
            if (args.Length == 2 && args[0] == "dump-case") {
                Console.Out.Write(Dump(Case(args[1])));
                return 0;
            }
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
        Console.Error.WriteLine("usage: QuizPeer read FILE | write FILE CASE | dump-case CASE");
        return 2;
    }
}
