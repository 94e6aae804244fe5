// The settings' values through the store seam, shown with the fake store.
#include "settings/Settings.h"
#include "fakes/FakeSettingsStore.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Values a record holds before a read, so each test can tell which fields the read left untouched.
const RelicorSettings Previous{"prev-lang", "prev-dir", "prev-mail"};

} // namespace

TEST(ReadRegistryOrder, ReadsInOrderAndStopsAtTheWrongType)
{
    FakeSettingsStore store;
    store.setTextValue("InstallLanguage", "danish");
    store.setWrongType("LastDirectory");
    store.setTextValue("SupportMailAddress", "x@y.example");
    RelicorSettings s = Previous;

    // The wrong-typed value fails the read: the value before it is kept, and SupportMailAddress,
    // after it, is never asked for.
    EXPECT_FALSE(ReadRegistry(store, s));
    EXPECT_EQ(store.valueNamesRead, QStringList({"InstallLanguage", "LastDirectory"}));
    EXPECT_EQ(s.InstallLanguage, "danish");
    // The field that failed keeps its previous value instead of a default.
    EXPECT_EQ(s.LastDirectory, Previous.LastDirectory);
    EXPECT_EQ(s.SupportMailAddress, Previous.SupportMailAddress);
}

TEST(ReadRegistryOrder, TextEndsAtItsFirstNullCharacter)
{
    FakeSettingsStore store;
    // The explicit length of 10 keeps the null character and the text after it in the stored
    // value.
    store.setTextValue("LastDirectory", QString::fromUtf16(u"/srv\0/junk", 10));
    RelicorSettings s;
    ASSERT_TRUE(ReadRegistry(store, s));
    EXPECT_EQ(s.LastDirectory, "/srv");
}

TEST(ReadRegistryOrder, ParentFailureTakesEveryDefault)
{
    FakeSettingsStore store;
    // Without the parent no value is read, yet the read succeeds and every field takes its
    // default, even over Previous.
    store.parentCreatable = false;
    store.setTextValue("InstallLanguage", "danish");
    store.setWrongType("LastDirectory");
    RelicorSettings s = Previous;
    EXPECT_TRUE(ReadRegistry(store, s));
    EXPECT_TRUE(store.valueNamesRead.isEmpty());
    EXPECT_EQ(s.InstallLanguage, "english");
    EXPECT_EQ(s.LastDirectory, DefaultLastDirectory());
    EXPECT_EQ(s.SupportMailAddress, "");
}

TEST(WriteRegistryFake, WritesOnlyTheLastDirectory)
{
    FakeSettingsStore store;
    RelicorSettings s{"danish", "/srv/x", "m@x.example"};
    ASSERT_TRUE(WriteRegistry(store, s));
    EXPECT_TRUE(store.parentCreated);
    // Only LastDirectory is written, though all three fields are set.
    EXPECT_EQ(store.valueNamesWritten, QStringList{"LastDirectory"});
    EXPECT_EQ(store.values.value("LastDirectory").text, "/srv/x");

    // A store that refuses writes makes WriteRegistry fail.
    store.writable = false;
    EXPECT_FALSE(WriteRegistry(store, s));
}
