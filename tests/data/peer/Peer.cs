// Save-file peer for the tests: writes and reads the player record with the .NET binary formatter.
//   Peer write CASE FILE   writes a named case (new, easy, hard, both, extreme)
//   Peer read FILE         prints the record as one line of JSON
using System;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class QuestClass {
    public enum QuestType { Rounds = 0, Collect = 1, Multiplier = 2, Best = 3 }
}

[Serializable]
public class Quest {
    public QuestClass.QuestType questType;
    public long currentValue;
    public long targetValue;
    public long rewardValue;
}

[Serializable]
public class PlayerData {
    public long bestScore;
    public long totalBits;
    public long allTimeBits;
    public bool rated;
    public bool sound = true;
    public bool music = true;
    public bool[] characters = NewCharacters();
    public int currentCharacter;
    public long rewardRoundCountdown;
    public long adRoundCountdown;
    public long adBitCountdown;
    public long rateRoundCountdown;
    public Quest easyQuest;
    public Quest hardQuest;

    static bool[] NewCharacters() {
        bool[] c = new bool[30];
        c[0] = true;
        return c;
    }
}

// The game's files name another library; map every name to the types declared here.
sealed class AnyLibraryBinder : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        switch (typeName) {
        case "PlayerData": return typeof(PlayerData);
        case "Quest": return typeof(Quest);
        case "QuestClass+QuestType": return typeof(QuestClass.QuestType);
        }
        return Type.GetType(typeName + ", " + assemblyName, true);
    }
}

static class Peer {
    static Quest MakeQuest(QuestClass.QuestType type, long current, long target, long reward) {
        Quest q = new Quest();
        q.questType = type;
        q.currentValue = current;
        q.targetValue = target;
        q.rewardValue = reward;
        return q;
    }

    // Keep these cases equal to the ones in the C++ interop test.
    static PlayerData MakeCase(string name) {
        PlayerData d = new PlayerData();
        switch (name) {
        case "new":
            break;
        case "easy":
            d.bestScore = 1234;
            d.totalBits = 56;
            d.allTimeBits = 789;
            d.easyQuest = MakeQuest(QuestClass.QuestType.Collect, 3, 50, 25);
            break;
        case "hard":
            d.characters[4] = true;
            d.currentCharacter = 4;
            d.hardQuest = MakeQuest(QuestClass.QuestType.Best, 0, 400, 120);
            break;
        case "both":
            d.rated = true;
            d.sound = false;
            d.characters[29] = true;
            d.currentCharacter = 29;
            d.rewardRoundCountdown = 3;
            d.adRoundCountdown = 4;
            d.adBitCountdown = 150;
            d.rateRoundCountdown = 7;
            d.easyQuest = MakeQuest(QuestClass.QuestType.Rounds, 1, 5, 10);
            d.hardQuest = MakeQuest(QuestClass.QuestType.Multiplier, 6, 20, 200);
            break;
        case "extreme":
            d.bestScore = long.MaxValue;
            d.totalBits = long.MinValue;
            d.allTimeBits = -1;
            d.music = false;
            for (int i = 0; i < 30; ++i) d.characters[i] = (i % 3) != 1;
            d.currentCharacter = int.MinValue;
            d.rewardRoundCountdown = -5;
            d.adRoundCountdown = long.MinValue;
            d.adBitCountdown = long.MaxValue;
            d.rateRoundCountdown = int.MaxValue;
            d.easyQuest = MakeQuest((QuestClass.QuestType)(-7), long.MinValue, long.MaxValue, -1);
            d.hardQuest = MakeQuest((QuestClass.QuestType)int.MaxValue, -2, 0, long.MaxValue);
            break;
        default:
            throw new ArgumentException("unknown case " + name);
        }
        return d;
    }

    static string Bool(bool b) { return b ? "true" : "false"; }
    static string Num(long v) { return v.ToString(CultureInfo.InvariantCulture); }

    static string QuestJson(Quest q) {
        if (q == null) return "null";
        int type = (int)q.questType;
        string name = Enum.IsDefined(typeof(QuestClass.QuestType), q.questType)
            ? q.questType.ToString() : "unknown";
        return "{\"questType\":{\"name\":\"" + name + "\",\"value\":" + Num(type) +
               "},\"currentValue\":" + Num(q.currentValue) + ",\"targetValue\":" +
               Num(q.targetValue) + ",\"rewardValue\":" + Num(q.rewardValue) + "}";
    }

    // Same one-line form as the game's PlayerDataToJson.
    static string Json(PlayerData d) {
        StringBuilder s = new StringBuilder();
        s.Append("{\"bestScore\":").Append(Num(d.bestScore));
        s.Append(",\"totalBits\":").Append(Num(d.totalBits));
        s.Append(",\"allTimeBits\":").Append(Num(d.allTimeBits));
        s.Append(",\"rated\":").Append(Bool(d.rated));
        s.Append(",\"sound\":").Append(Bool(d.sound));
        s.Append(",\"music\":").Append(Bool(d.music));
        s.Append(",\"characters\":[");
        for (int i = 0; i < d.characters.Length; ++i) {
            if (i > 0) s.Append(',');
            s.Append(Bool(d.characters[i]));
        }
        s.Append("],\"currentCharacter\":").Append(Num(d.currentCharacter));
        s.Append(",\"rewardRoundCountdown\":").Append(Num(d.rewardRoundCountdown));
        s.Append(",\"adRoundCountdown\":").Append(Num(d.adRoundCountdown));
        s.Append(",\"adBitCountdown\":").Append(Num(d.adBitCountdown));
        s.Append(",\"rateRoundCountdown\":").Append(Num(d.rateRoundCountdown));
        s.Append(",\"easyQuest\":").Append(QuestJson(d.easyQuest));
        s.Append(",\"hardQuest\":").Append(QuestJson(d.hardQuest));
        s.Append('}');
        return s.ToString();
    }

    static int Main(string[] args) {
        try {
            BinaryFormatter f = new BinaryFormatter();
            f.TypeFormat = System.Runtime.Serialization.Formatters.FormatterTypeStyle.TypesAlways;
            if (args.Length == 3 && args[0] == "write") {
                PlayerData d = MakeCase(args[1]);
                using (FileStream s = File.Create(args[2])) f.Serialize(s, d);
                return 0;
            }
            if (args.Length == 2 && args[0] == "read") {
                f.Binder = new AnyLibraryBinder();
                object o;
                using (FileStream s = File.OpenRead(args[1])) o = f.Deserialize(s);
                PlayerData d = o as PlayerData;
                if (d == null) {
                    Console.Error.WriteLine("root is not a PlayerData");
                    return 1;
                }
                Console.WriteLine(Json(d));
                return 0;
            }
            Console.Error.WriteLine("usage: Peer write CASE FILE | Peer read FILE");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
