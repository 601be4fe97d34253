// The save record as the .NET build declared it, read and written by the runtime's own
// BinaryFormatter, to check our codec against it. Compile into an assembly named
// Corvanth.Game so the type names match the game's files.
//   dump FILE             prints the record as JSON, as bonepit-save dump does
//   write FILE [emptied]  reads that JSON from stdin and writes FILE; with "emptied", empty
//                         maps are filled and emptied again (the runtime's other empty shape)
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Numerics;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Text.RegularExpressions;

namespace Corvanth {

public enum PayType { Money, Bones, Bones2, Bones3 }

[Serializable]
public class SaveData {
    public Dictionary<string, Dictionary<PayType, int>> payHave;
    public bool privacyPolicyAccepted;
    public int levelStarts;
    public float totalPlaytime;
    public int level;
    public int currency;
    public int totalDig;
    public int bones1;
    public int bones2;
    public int bones3;
    public Dictionary<string, int> stage;
    public Dictionary<string, int> dinoStand;
    public Dictionary<string, int> employersLevel;
    public Dictionary<string, bool> employerBuild;
}

// Files written under another library name still name our types.
class AnyLibraryBinder : SerializationBinder {
    static readonly string Ours = typeof(SaveData).Assembly.FullName;
    public override Type BindToType(string assemblyName, string typeName) {
        typeName = Regex.Replace(typeName, @"(Corvanth\.PayType), [^\]]*", "$1, " + Ours);
        if (typeName.StartsWith("Corvanth.")) assemblyName = Ours;
        return Type.GetType(typeName + ", " + assemblyName, true);
    }
}

static class Program {
    static int Main(string[] args) {
        try {
            if (args.Length >= 2 && args[0] == "dump") {
                var data = Read(args[1]);
                var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                stdout.Write(Json.Write(data));
                stdout.Flush();
                return 0;
            }
            if (args.Length >= 2 && args[0] == "write") {
                var input = new StreamReader(Console.OpenStandardInput(), new UTF8Encoding(false));
                var data = Json.Read(input.ReadToEnd(), args.Length > 2 && args[2] == "emptied");
                using (var f = File.Create(args[1])) new BinaryFormatter().Serialize(f, data);
                return 0;
            }
            Console.Error.WriteLine("usage: dump FILE | write FILE [emptied]");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine("runtime: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }

    internal static SaveData Read(string file) {
        using (var f = File.OpenRead(file)) {
            var formatter = new BinaryFormatter();
            formatter.Binder = new AnyLibraryBinder();
            return (SaveData)formatter.Deserialize(f);
        }
    }
}

// Just enough JSON for the record, keeping member order; output matches bonepit-save dump.
static class Json {
    // ---- writing
    public static string Write(SaveData d) {
        var w = new StringBuilder();
        w.Append("{\n");
        Member(w, "payHave", Map(d.payHave, 1, inner => Map(inner, 2, v => v.ToString(CultureInfo.InvariantCulture), k => k.ToString())), false);
        Member(w, "privacyPolicyAccepted", d.privacyPolicyAccepted ? "true" : "false", false);
        Member(w, "levelStarts", Int(d.levelStarts), false);
        Member(w, "totalPlaytime", Floats.Shortest(d.totalPlaytime), false);
        Member(w, "level", Int(d.level), false);
        Member(w, "currency", Int(d.currency), false);
        Member(w, "totalDig", Int(d.totalDig), false);
        Member(w, "bones1", Int(d.bones1), false);
        Member(w, "bones2", Int(d.bones2), false);
        Member(w, "bones3", Int(d.bones3), false);
        Member(w, "stage", Map(d.stage, 1, Int), false);
        Member(w, "dinoStand", Map(d.dinoStand, 1, Int), false);
        Member(w, "employersLevel", Map(d.employersLevel, 1, Int), false);
        Member(w, "employerBuild", Map(d.employerBuild, 1, b => b ? "true" : "false"), true);
        w.Append("}\n");
        return w.ToString();
    }

    static string Int(int v) { return v.ToString(CultureInfo.InvariantCulture); }

    static void Member(StringBuilder w, string name, string value, bool last) {
        w.Append("  ").Append(Quote(name)).Append(": ").Append(value).Append(last ? "\n" : ",\n");
    }

    static string Map<K, V>(Dictionary<K, V> map, int depth, Func<V, string> value,
                            Func<K, string> key = null) {
        if (map == null) return "null";
        if (map.Count == 0) return "{}";
        var pad = new string(' ', 2 * (depth + 1));
        var w = new StringBuilder("{\n");
        int i = 0;
        foreach (var kv in map) {
            w.Append(pad).Append(Quote(key != null ? key(kv.Key) : kv.Key.ToString()))
                .Append(": ").Append(value(kv.Value));
            w.Append(++i < map.Count ? ",\n" : "\n");
        }
        return w.Append(new string(' ', 2 * depth)).Append("}").ToString();
    }

    static string Quote(string s) {
        var w = new StringBuilder("\"");
        foreach (char c in s) {
            switch (c) {
            case '"': w.Append("\\\""); break;
            case '\\': w.Append("\\\\"); break;
            case '\b': w.Append("\\b"); break;
            case '\f': w.Append("\\f"); break;
            case '\n': w.Append("\\n"); break;
            case '\r': w.Append("\\r"); break;
            case '\t': w.Append("\\t"); break;
            default:
                if (c < 0x20) w.Append("\\u").Append(((int)c).ToString("x4"));
                else w.Append(c);
                break;
            }
        }
        return w.Append('"').ToString();
    }

    // ---- reading
    public static SaveData Read(string text, bool emptied) {
        var p = new Parser(text);
        var root = (List<KeyValuePair<string, object>>)p.Value();
        var d = new SaveData();
        // One string object per text, as the game's interned names are.
        var pool = new Dictionary<string, string>();
        Func<string, string> intern = s => {
            string o;
            if (!pool.TryGetValue(s, out o)) pool[s] = o = s;
            return o;
        };
        foreach (var m in root) {
            object v = m.Value;
            switch (m.Key) {
            case "payHave":
                d.payHave = StrMap(v, emptied, intern, inner => {
                    if (inner == null) return null;
                    var map = new Dictionary<PayType, int>();
                    foreach (var kv in (List<KeyValuePair<string, object>>)inner)
                        map.Add((PayType)Enum.Parse(typeof(PayType), kv.Key), ToInt(kv.Value));
                    if (emptied && map.Count == 0) Empty(map, PayType.Money, 0);
                    return map;
                });
                break;
            case "privacyPolicyAccepted": d.privacyPolicyAccepted = (bool)v; break;
            case "levelStarts": d.levelStarts = ToInt(v); break;
            case "totalPlaytime": d.totalPlaytime = Floats.Parse((string)v); break;
            case "level": d.level = ToInt(v); break;
            case "currency": d.currency = ToInt(v); break;
            case "totalDig": d.totalDig = ToInt(v); break;
            case "bones1": d.bones1 = ToInt(v); break;
            case "bones2": d.bones2 = ToInt(v); break;
            case "bones3": d.bones3 = ToInt(v); break;
            case "stage": d.stage = StrMap(v, emptied, intern, ToInt); break;
            case "dinoStand": d.dinoStand = StrMap(v, emptied, intern, ToInt); break;
            case "employersLevel": d.employersLevel = StrMap(v, emptied, intern, ToInt); break;
            case "employerBuild": d.employerBuild = StrMap(v, emptied, intern, x => (bool)x); break;
            default: throw new FormatException("unknown member " + m.Key);
            }
        }
        return d;
    }

    static void Empty<K, V>(Dictionary<K, V> map, K key, V value) {
        map.Add(key, value);
        map.Remove(key);
    }

    static int ToInt(object v) { return int.Parse((string)v, CultureInfo.InvariantCulture); }

    static Dictionary<string, V> StrMap<V>(object v, bool emptied, Func<string, string> intern,
                                           Func<object, V> value) {
        if (v == null) return null;
        var map = new Dictionary<string, V>();
        foreach (var kv in (List<KeyValuePair<string, object>>)v) map.Add(intern(kv.Key), value(kv.Value));
        if (emptied && map.Count == 0) Empty(map, "x", default(V));
        return map;
    }

    // Objects become ordered member lists, numbers stay text.
    class Parser {
        readonly string s;
        int i;
        public Parser(string text) { s = text; }

        void Space() { while (i < s.Length && char.IsWhiteSpace(s[i])) i++; }

        public object Value() {
            Space();
            char c = s[i];
            if (c == '{') {
                i++;
                var members = new List<KeyValuePair<string, object>>();
                Space();
                if (s[i] == '}') { i++; return members; }
                for (;;) {
                    Space();
                    string key = Str();
                    Space();
                    Expect(':');
                    members.Add(new KeyValuePair<string, object>(key, Value()));
                    Space();
                    if (s[i] == ',') { i++; continue; }
                    Expect('}');
                    return members;
                }
            }
            if (c == '"') return Str();
            if (s.Substring(i).StartsWith("true")) { i += 4; return true; }
            if (s.Substring(i).StartsWith("false")) { i += 5; return false; }
            if (s.Substring(i).StartsWith("null")) { i += 4; return null; }
            int start = i;
            while (i < s.Length && "+-0123456789.eE".IndexOf(s[i]) >= 0) i++;
            if (i == start) throw new FormatException("unexpected '" + c + "' at " + i);
            return s.Substring(start, i - start);
        }

        void Expect(char c) {
            if (s[i] != c) throw new FormatException("expected '" + c + "' at " + i);
            i++;
        }

        string Str() {
            Expect('"');
            var w = new StringBuilder();
            for (;;) {
                char c = s[i++];
                if (c == '"') return w.ToString();
                if (c != '\\') { w.Append(c); continue; }
                char e = s[i++];
                switch (e) {
                case 'b': w.Append('\b'); break;
                case 'f': w.Append('\f'); break;
                case 'n': w.Append('\n'); break;
                case 'r': w.Append('\r'); break;
                case 't': w.Append('\t'); break;
                case 'u':
                    w.Append((char)int.Parse(s.Substring(i, 4), NumberStyles.HexNumber));
                    i += 4;
                    break;
                default: w.Append(e); break;
                }
            }
        }
    }
}

// Exact decimal <-> float, so the runtime side neither depends on the framework's rounding
// nor rounds twice through double.
static class Floats {
    static readonly BigInteger Ten = 10;

    // The float nearest to the decimal text (ties to even).
    public static float Parse(string text) {
        var m = Regex.Match(text, @"^(-?)(\d+)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$");
        if (!m.Success) throw new FormatException("not a number: " + text);
        bool negative = m.Groups[1].Value == "-";
        string digits = m.Groups[2].Value + m.Groups[3].Value;
        int exp10 = (m.Groups[4].Success ? int.Parse(m.Groups[4].Value, CultureInfo.InvariantCulture) : 0)
                    - m.Groups[3].Value.Length;
        var mant = BigInteger.Parse(digits, CultureInfo.InvariantCulture);
        uint bits = mant.IsZero ? 0 : NearestBits(mant, exp10);
        if (negative) bits |= 0x80000000u;
        return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0);
    }

    // Bits of the float nearest to mant * 10^exp10 (mant > 0).
    static uint NearestBits(BigInteger mant, int exp10) {
        BigInteger num = exp10 >= 0 ? mant * BigInteger.Pow(Ten, exp10) : mant;
        BigInteger den = exp10 >= 0 ? BigInteger.One : BigInteger.Pow(Ten, -exp10);
        // Choose s so that 2^23 <= num / (den * 2^s) < 2^24, but no lower than denormals go.
        int s = (int)(BitLength(num) - BitLength(den)) - 24;
        for (;;) {
            BigInteger q = Quotient(num, den, s);
            if (q >= (BigInteger.One << 24)) s++;
            else if (q < (BigInteger.One << 23) && s > -149) s--;
            else break;
        }
        if (s < -149) s = -149;
        BigInteger scaledDen = s >= 0 ? den << s : den;
        BigInteger scaledNum = s >= 0 ? num : num << -s;
        BigInteger rem;
        BigInteger qq = BigInteger.DivRem(scaledNum, scaledDen, out rem);
        int cmp = (rem * 2).CompareTo(scaledDen);
        if (cmp > 0 || (cmp == 0 && !qq.IsEven)) qq += 1;
        if (qq >= (BigInteger.One << 24)) { qq >>= 1; s++; }
        if (s > 104) return 0x7F800000u; // overflow to infinity
        if (s == -149 && qq < (BigInteger.One << 23)) return (uint)qq; // denormal (or min normal)
        return (uint)((s + 150) << 23) | (uint)(qq - (BigInteger.One << 23));
    }

    static BigInteger Quotient(BigInteger num, BigInteger den, int s) {
        return s >= 0 ? BigInteger.Divide(num, den << s) : BigInteger.Divide(num << -s, den);
    }

    static long BitLength(BigInteger v) {
        long n = 0;
        while (v > 0) { v >>= 1; n++; }
        return n;
    }

    // The shortest decimal that reads back to f (the closest such), laid out as the JSON
    // library we use prints doubles.
    public static string Shortest(float f) {
        uint bits = BitConverter.ToUInt32(BitConverter.GetBytes(f), 0);
        string sign = (bits & 0x80000000u) != 0 ? "-" : "";
        bits &= 0x7FFFFFFFu;
        if (bits == 0) return sign + "0.0";
        // f = mant * 2^e exactly
        BigInteger mant = (bits >> 23) == 0 ? (BigInteger)(bits & 0x7FFFFF) : (BigInteger)((bits & 0x7FFFFF) | 0x800000);
        int e = (bits >> 23) == 0 ? -149 : (int)(bits >> 23) - 150;
        BigInteger num = e >= 0 ? mant << e : mant;
        BigInteger den = e >= 0 ? BigInteger.One : BigInteger.One << -e;
        for (int p = 1; p <= 9; p++) {
            // k such that num/den / 10^k has p digits before the point
            int k = (int)Math.Floor(Math.Log10(BitConverter.ToSingle(BitConverter.GetBytes(bits), 0))) - p + 1;
            for (int adjust = 0; adjust < 3; adjust++) {
                BigInteger c = RoundDiv(num, den, k);
                if (c >= BigInteger.Pow(Ten, p)) { k++; continue; }
                if (c < BigInteger.Pow(Ten, p - 1)) { k--; continue; }
                break;
            }
            BigInteger best = -1;
            BigInteger bestNum = 0;
            for (int delta = -1; delta <= 1; delta++) {
                BigInteger c = RoundDiv(num, den, k) + delta;
                if (c <= 0 || NearestBits(c, k) != bits) continue;
                // distance |c*10^k - num/den| as a fraction over den*10^max(0,-k)
                BigInteger cn = k >= 0 ? c * BigInteger.Pow(Ten, k) * den : c * den;
                BigInteger fn = k >= 0 ? num : num * BigInteger.Pow(Ten, -k);
                BigInteger dist = BigInteger.Abs(cn - fn);
                if (best < 0 || dist < bestNum) { best = c; bestNum = dist; }
            }
            if (best > 0) return sign + Layout(best.ToString(CultureInfo.InvariantCulture), k);
        }
        throw new InvalidOperationException("no shortest form for " + bits);
    }

    // round(num/den / 10^k), halves up
    static BigInteger RoundDiv(BigInteger num, BigInteger den, int k) {
        BigInteger n = k >= 0 ? num : num * BigInteger.Pow(Ten, -k);
        BigInteger d = k >= 0 ? den * BigInteger.Pow(Ten, k) : den;
        BigInteger rem;
        BigInteger q = BigInteger.DivRem(n, d, out rem);
        if (rem * 2 >= d) q += 1;
        return q;
    }

    // digits * 10^k in the JSON library's layout: plain between 1e-5 and 1e15, else exponent.
    static string Layout(string digits, int k) {
        int n = digits.Length + k; // the decimal point's position from the first digit
        return LayoutTrimmed(digits.TrimEnd('0'), n);
    }

    static string LayoutTrimmed(string d, int n) {
        int k = d.Length;
        if (k <= n && n <= 15) return d + new string('0', n - k) + ".0";
        if (0 < n && n <= 15) return d.Substring(0, n) + "." + d.Substring(n);
        if (-4 < n && n <= 0) return "0." + new string('0', -n) + d;
        int e = n - 1;
        string mantissa = k == 1 ? d : d.Substring(0, 1) + "." + d.Substring(1);
        string exp = Math.Abs(e).ToString(CultureInfo.InvariantCulture);
        if (exp.Length < 2) exp = "0" + exp;
        return mantissa + "e" + (e < 0 ? "-" : "+") + exp;
    }
}

} // namespace Corvanth
