// Times the .NET runtime's BinaryFormatter on a save file's record, in memory: the figures our
// codec is compared against (bench/compare-save.sh). Compile into an assembly named
// Corvanth.Game together with tests/interop/SaveInterop.cs, which declares the record.
//   SaveTiming FILE [ROUNDS]   prints "serialize_us N" and "deserialize_us N" (medians)
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

namespace Corvanth {

static class SaveTiming {
    static double Median(List<double> xs) {
        xs.Sort();
        return xs[xs.Count / 2];
    }

    static int Main(string[] args) {
        SaveData record = Program.Read(args[0]);
        int rounds = args.Length > 1 ? int.Parse(args[1]) : 2000;
        var formatter = new BinaryFormatter();
        var buffer = new MemoryStream();
        var write = new List<double>();
        var read = new List<double>();
        for (int i = 0; i < rounds + 200; i++) { // the first 200 warm the JIT up
            buffer.SetLength(0);
            var sw = Stopwatch.StartNew();
            formatter.Serialize(buffer, record);
            sw.Stop();
            double w = sw.Elapsed.TotalMilliseconds * 1000;
            buffer.Position = 0;
            sw = Stopwatch.StartNew();
            var back = (SaveData)formatter.Deserialize(buffer);
            sw.Stop();
            if (back == null) return 1;
            if (i >= 200) {
                write.Add(w);
                read.Add(sw.Elapsed.TotalMilliseconds * 1000);
            }
        }
        Console.WriteLine("serialize_us {0:F1}", Median(write));
        Console.WriteLine("deserialize_us {0:F1}", Median(read));
        Console.WriteLine("bytes {0}", buffer.Length);
        return 0;
    }
}

} // namespace Corvanth
