/*
 * Tests how ReadRegistry and WriteRegistry move RelicorSettings through a
 * Win32RegistrySettingsStore in the real registry. Each fixture makes a UUID-named scratch key
 * under HKEY_CURRENT_USER and points the store at its parent\Relicor section. TearDown deletes the
 * scratch tree. put() writes raw bytes of any type, so the cases can hold values that the store
 * itself never writes; stored() reads back the type and bytes a write left. Each read starts from
 * Previous, so a test sees which fields the read left untouched.
 */
#include "platform/win32/Win32RegistrySettingsStore.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QUuid>

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// The UTF-16LE bytes of t as the registry stores text, with its null unless told otherwise.
QByteArray text(const QString &t, bool terminated = true)
{
    // Two bytes per UTF-16 code unit: "danish" gives 12 bytes, or 14 with the two-byte null.
    QByteArray bytes(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
    if (terminated)
        bytes.append(2, '\0');
    return bytes;
}

// A parent key of its own below HKEY_CURRENT_USER per test, removed with everything in it at
// the end, so that no test meets the program's own settings or another test's.
class RegistryStoreTest : public ::testing::Test
{
protected:
    // A new UUID per fixture keeps each test's keys apart from every other test's.
    const QString scratch = QStringLiteral("SOFTWARE\\KelvaroTests\\") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString parent = scratch + QStringLiteral("\\Quorvane\\");
    const QString section = parent + QStringLiteral("Relicor");
    // Parent path and section name go in separately, and together they make up section above.
    Win32RegistrySettingsStore store{HKEY_CURRENT_USER, parent, QStringLiteral("Relicor")};

    // The scratch tree goes first. Then the shared parent is tried, which RegDeleteKeyW refuses
    // while any other test's key still lies below it.
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(scratch));
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\KelvaroTests"); // only when empty
    }

    static bool keyExists(const QString &path)
    {
        HKEY key = nullptr;
        // KEY_READ is enough to learn whether the key exists; the key is closed at once.
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    // Stores raw bytes of any type in the section key, creating it.
    void put(const QString &name, DWORD type, const QByteArray &bytes)
    {
        HKEY key = nullptr;
        // Creates the section key and any missing keys above it, so a case can store values before
        // the store has written anything.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, wide(section), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const LSTATUS rc = ::RegSetValueExW(key, wide(name), 0, type,
                                            reinterpret_cast<const BYTE *>(bytes.constData()),
                                            static_cast<DWORD>(bytes.size()));
        ::RegCloseKey(key);
        // The key is closed before asserting, because a failing ASSERT_EQ returns from the
        // function at once.
        ASSERT_EQ(rc, ERROR_SUCCESS);
    }

    // The type and bytes of a value as the registry holds it.
    static std::pair<DWORD, QByteArray> stored(const QString &key, const QString &name)
    {
        DWORD type = REG_NONE;
        DWORD size = 0;
        // The first call passes no buffer and learns only the type and size. RRF_NOEXPAND keeps
        // REG_EXPAND_SZ as stored, so its bytes compare with text().
        if (::RegGetValueW(HKEY_CURRENT_USER, wide(key), wide(name), RRF_RT_ANY | RRF_NOEXPAND,
                           &type, nullptr, &size) != ERROR_SUCCESS)
            return {REG_NONE, {}};
        QByteArray data(static_cast<qsizetype>(size), '\0');
        ::RegGetValueW(HKEY_CURRENT_USER, wide(key), wide(name), RRF_RT_ANY | RRF_NOEXPAND, &type,
                       data.data(), &size);
        // Cut to the size the second call reports, which can be smaller than the first.
        data.resize(static_cast<qsizetype>(size));
        return {type, data};
    }
};

// No default matches these values, so a field that still holds one after a read was not set by
// that read.
const RelicorSettings Previous{"prev-lang", "prev-dir", "prev-mail"};

} // namespace

TEST_F(RegistryStoreTest, FirstReadCreatesTheEmptyParentKeyAndGivesDefaults)
{
    RelicorSettings s = Previous;
    // With no section key the read still succeeds and gives every field its default; it creates
    // only the parent key.
    ASSERT_TRUE(ReadRegistry(store, s));
    EXPECT_EQ(s.InstallLanguage, "english");
    EXPECT_EQ(s.LastDirectory, "C:\\");
    EXPECT_EQ(s.SupportMailAddress, "");
    EXPECT_TRUE(keyExists(parent));
    // Reading never creates the section key.
    EXPECT_FALSE(keyExists(section));
}

// One raw value for put(): its name, registry type and exact bytes.
struct RegistryValue
{
    const char *name;
    DWORD type;
    QByteArray bytes;
};

// One table row: the values to store, the result ReadRegistry must return, and the fields it must
// leave.
struct RegistryCase
{
    const char *name;
    std::vector<RegistryValue> values;
    bool result;
    RelicorSettings expected;
};

// gtest prints only the case name in messages, not the struct's bytes.
void PrintTo(const RegistryCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryReadTable : public RegistryStoreTest,
                          public ::testing::WithParamInterface<RegistryCase>
{};

TEST_P(RegistryReadTable, ReadsTextAndStopsAtAnyOtherType)
{
    const RegistryCase &c = GetParam();
    for (const RegistryValue &v : c.values)
        put(QString::fromLatin1(v.name), v.type, v.bytes);
    RelicorSettings s = Previous;
    // Every field is checked even when the read fails, because a failure leaves the later fields
    // as they were.
    EXPECT_EQ(ReadRegistry(store, s), c.result);
    EXPECT_EQ(s.InstallLanguage, c.expected.InstallLanguage);
    EXPECT_EQ(s.LastDirectory, c.expected.LastDirectory);
    EXPECT_EQ(s.SupportMailAddress, c.expected.SupportMailAddress);
}

namespace {
// Four bytes, the size of a REG_DWORD value; the cases below use only its type.
const QByteArray Number("\x07\0\0\0", 4);
} // namespace

// The read takes InstallLanguage, then LastDirectory, then SupportMailAddress. An absent value
// gets its default, and text is cut at its first null but needs no null at its end. REG_EXPAND_SZ
// is read as text and is not expanded, and values of other names are ignored. Any other type fails
// the read and stops it there, so fields read earlier keep their new values and later ones keep
// Previous. In ListDirectoryStopsThere, german is read, REG_MULTI_SZ stops the read, and prev-dir
// and prev-mail stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadTable,
    ::testing::Values(
        RegistryCase{"AllThreeAsText",
                     {{"InstallLanguage", REG_SZ, text("DANISH")},
                      {"LastDirectory", REG_SZ, text("D:\\Dokumenter\\Æblegrød")},
                      {"SupportMailAddress", REG_SZ, text("help@quorvane.example")}},
                     true,
                     {"DANISH", "D:\\Dokumenter\\Æblegrød", "help@quorvane.example"}},
        RegistryCase{"ExpandableTextStaysUnexpanded",
                     {{"LastDirectory", REG_EXPAND_SZ, text("%USERPROFILE%\\Documents")}},
                     true,
                     {"english", "%USERPROFILE%\\Documents", ""}},
        RegistryCase{"EmptyValueStaysEmpty",
                     {{"InstallLanguage", REG_SZ, text("")}, {"LastDirectory", REG_SZ, {}}},
                     true,
                     {"", "", ""}},
        RegistryCase{"TextEndsAtItsFirstNull",
                     {{"InstallLanguage", REG_SZ, text(QStringLiteral(u"danish\u0000german"))}},
                     true,
                     {"danish", "C:\\", ""}},
        RegistryCase{"TextWithoutItsNull",
                     {{"SupportMailAddress", REG_SZ, text("a@b.example", false)}},
                     true,
                     {"english", "C:\\", "a@b.example"}},
        RegistryCase{"LongTextWhole",
                     {{"LastDirectory", REG_SZ, text("C:\\" + QString(600, u'x'))}},
                     true,
                     {"english", "C:\\" + QString(600, u'x'), ""}},
        RegistryCase{"NumberLanguageStopsAll",
                     {{"InstallLanguage", REG_DWORD, Number},
                      {"LastDirectory", REG_SZ, text("D:\\")},
                      {"SupportMailAddress", REG_SZ, text("a@b.example")}},
                     false,
                     Previous},
        RegistryCase{"ListDirectoryStopsThere",
                     {{"InstallLanguage", REG_SZ, text("german")},
                      {"LastDirectory", REG_MULTI_SZ, text("D:\\") + text("")},
                      {"SupportMailAddress", REG_SZ, text("a@b.example")}},
                     false,
                     {"german", "prev-dir", "prev-mail"}},
        RegistryCase{"BinaryMailStopsThere",
                     {{"SupportMailAddress", REG_BINARY, QByteArray("a\0@\0", 4)}},
                     false,
                     {"english", "C:\\", "prev-mail"}},
        RegistryCase{"SectionWithOtherValuesOnly",
                     {{"installlanguage2", REG_SZ, text("danish")}},
                     true,
                     {"english", "C:\\", ""}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RegistryStoreTest, WriteCreatesTheSectionAndStoresPlainText)
{
    put("InstallLanguage", REG_SZ, text("danish"));
    // put() created the section key, and deleting it here makes the first write create it again.
    ASSERT_TRUE(::RegDeleteKeyW(HKEY_CURRENT_USER, wide(section)) == ERROR_SUCCESS);
    // Non-ASCII names, an unexpanded %TEMP%, empty text and separators must all be stored as
    // null-terminated REG_SZ and read back the same.
    const QString folders[] = {"C:\\Users\\Søren\\Документы", "%TEMP%", "", "D:\\a, b; c=d"};
    for (const QString &folder : folders) {
        RelicorSettings out;
        out.LastDirectory = folder;
        ASSERT_TRUE(WriteRegistry(store, out));

        const auto [type, bytes] = stored(section, "LastDirectory");
        EXPECT_EQ(type, DWORD(REG_SZ));
        EXPECT_EQ(bytes, text(folder)) << folder.toStdString();

        RelicorSettings in;
        ASSERT_TRUE(ReadRegistry(store, in));
        EXPECT_EQ(in.LastDirectory, folder);
    }
}

TEST_F(RegistryStoreTest, WriteLeavesTheOtherValuesAlone)
{
    put("InstallLanguage", REG_SZ, text("danish"));
    put("SupportMailAddress", REG_EXPAND_SZ, text("%MAIL%"));
    RelicorSettings out;
    out.LastDirectory = "E:\\";
    ASSERT_TRUE(WriteRegistry(store, out));
    // The write touches only LastDirectory: the other values keep their bytes, and even their
    // REG_EXPAND_SZ type.
    EXPECT_EQ(stored(section, "InstallLanguage").second, text("danish"));
    EXPECT_EQ(stored(section, "SupportMailAddress").first, DWORD(REG_EXPAND_SZ));
}

TEST_F(RegistryStoreTest, ParentThatCannotBeCreatedReadsDefaultsAndFailsTheWrite)
{
    // Below a volatile key the store's lasting keys cannot be created.
    HKEY volatileKey = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, wide(scratch), 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(volatileKey);

    RelicorSettings s = Previous;
    // The read still succeeds, with defaults replacing Previous, when the parent cannot be
    // created.
    EXPECT_TRUE(ReadRegistry(store, s));
    EXPECT_EQ(s.InstallLanguage, "english");
    EXPECT_EQ(s.LastDirectory, "C:\\");
    RelicorSettings out;
    out.LastDirectory = "D:\\";
    // The write reports failure and leaves no parent key behind.
    EXPECT_FALSE(WriteRegistry(store, out));
    EXPECT_FALSE(keyExists(parent));
}
