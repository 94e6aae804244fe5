/*
 * Builds fake kernel tables under a temporary root and checks whether PosixNetworkState, given
 * that root, reports a connection. Each StateCase supplies the text of proc/net/route and
 * proc/net/ipv6_route plus the sysfs files of each listed interface; FromKernelTables writes them
 * all, then asks isConnected once. The table expects a connection only when some default route,
 * IPv4 or IPv6, names an interface that exists, is not loopback and looks up with a carrier. A
 * separate test calls the static route parsers directly on table text.
 */
#include "server/posix/PosixNetworkState.h"
#include "server/ServerTransport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <ostream>

namespace {

// Every non-empty IPv4 table in the cases starts with this header row, as the kernel's file does;
// only NoTablesAtAll gives an empty file.
const QByteArray kRouteHead = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask"
                              "\t\tMTU\tWindow\tIRTT\n";
// Default route on eth0: zero destination and zero mask, with a gateway set.
const QByteArray kEth0Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
// A subnet route on eth0: its destination and mask are not zero, so it is not a default route.
const QByteArray kEth0Subnet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// IPv6 default route: all-zero destination with prefix length 00, a next hop, and the interface
// name in the last column.
const QByteArray kV6Default = "00000000000000000000000000000000 00 00000000000000000000000000000000"
                              " 00 fd000000000000000000000000000001 00000400 00000002 00000000"
                              " 00000003     eth0\n";
// An all-zero IPv6 route on lo whose metric and flags differ from kV6Default;
// RejectRouteIsNoDefaultRoute expects it to yield no interface.
const QByteArray kV6LoReject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000"
    " 00 00000000000000000000000000000000 ffffffff 00000001 00000000"
    " 00200200       lo\n";
// IPv6 route with a non-zero prefix length, so it is not a default route.
const QByteArray kV6Subnet = "fd000000000000000000000000000000 40 00000000000000000000000000000000"
                             " 00 00000000000000000000000000000000 00000100 00000001 00000000"
                             " 00000001     eth0\n";

struct Interface
{
    // Text of one interface's flags, operstate and carrier files; an empty carrier means that file
    // is not written at all.
    QByteArray name, flags, operstate, carrier;
};

struct StateCase
{
    const char *name;
    QByteArray route;
    QByteArray ipv6Route;
    std::vector<Interface> interfaces;
    bool connected;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

const Interface kLo{"lo", "0x9", "unknown", "1"};
const Interface kEth0Up{"eth0", "0x1003", "up", "1"};
const Interface kEth0NoLink{"eth0", "0x1003", "down", "0"};
// Differs from kEth0Up in flags and operstate and gets no carrier file.
const Interface kEth0AdminDown{"eth0", "0x1002", "down", ""};
// operstate is unknown but carrier is 1; PointToPointWithCarrier expects this interface to count
// as connected.
const Interface kEth0Tunnel{"eth0", "0x1091", "unknown", "1"};

class PosixNetworkStateTest : public ::testing::TestWithParam<StateCase>
{};

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first because the temporary root starts empty; a failed ASSERT only
    // leaves this helper, so that file stays missing while the test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_P(PosixNetworkStateTest, FromKernelTables)
{
    const StateCase &c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath("proc/net/route"), c.route);
    writeFile(root.filePath("proc/net/ipv6_route"), c.ipv6Route);
    for (const Interface &i : c.interfaces) {
        // The trailing slash lets the file names be appended directly.
        const QString dir = root.filePath("sys/class/net/" + QString::fromLatin1(i.name) + "/");
        // Each value gets a trailing newline, as sysfs files end in one.
        writeFile(dir + "flags", i.flags + "\n");
        writeFile(dir + "operstate", i.operstate + "\n");
        if (!i.carrier.isEmpty())
            writeFile(dir + "carrier", i.carrier + "\n");
    }
    // The root passed to the constructor is the folder these files were written under.
    EXPECT_EQ(PosixNetworkState(root.path()).isConnected(), c.connected);
}

// The last argument names each instance after its case, so case names must stay unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, PosixNetworkStateTest,
    ::testing::Values(
        StateCase{"Ipv4DefaultRouteThroughUpInterface",
                  kRouteHead + kEth0Default + kEth0Subnet,
                  "",
                  {kLo, kEth0Up},
                  true},
        StateCase{"Ipv6DefaultRouteOnly", kRouteHead, kV6Subnet + kV6Default, {kLo, kEth0Up}, true},
        StateCase{"NoDefaultRoute",
                  kRouteHead + kEth0Subnet,
                  kV6Subnet + kV6LoReject,
                  {kLo, kEth0Up},
                  false},
        StateCase{"LoopbackOnly", kRouteHead, kV6LoReject, {kLo}, false},
        StateCase{
            "CableUnplugged", kRouteHead + kEth0Default, kV6Default, {kLo, kEth0NoLink}, false},
        StateCase{"InterfaceDown", kRouteHead + kEth0Default, "", {kLo, kEth0AdminDown}, false},
        StateCase{
            "PointToPointWithCarrier", kRouteHead + kEth0Default, "", {kLo, kEth0Tunnel}, true},
        StateCase{"RouteToVanishedInterface", kRouteHead + kEth0Default, "", {kLo}, false},
        StateCase{"NoTablesAtAll", "", "", {}, false},
        StateCase{"DefaultRouteOverLoopback",
                  kRouteHead + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
                  "",
                  {kLo},
                  false}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

// Calls the static parsers on table text; each returns the set of interface names that carry a
// default route.
TEST(PosixNetworkState, RejectRouteIsNoDefaultRoute)
{
    // Zero destination and mask like kEth0Default, but a different flags column, which the test
    // expects to yield no interface.
    const QByteArray rejected =
        kRouteHead + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n";
    EXPECT_TRUE(PosixNetworkState::ipv4DefaultRouteInterfaces(rejected).isEmpty());
    EXPECT_TRUE(PosixNetworkState::ipv6DefaultRouteInterfaces(kV6LoReject).isEmpty());
    // The set holds eth0, taken from the last column of kV6Default.
    EXPECT_EQ(PosixNetworkState::ipv6DefaultRouteInterfaces(kV6Default), QSet<QByteArray>{"eth0"});
}

} // namespace
