// The host connection dialog against the simulated host.
#include "platform/win32/MessageSink.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvx::DialogDriver;

constexpr char kNoPick[] =
    "Please Select a valid OV instrument to connect to.\nYou will need to have OV running "
    "and the proper instrument added to the model.";

TEST(HulvaConnection, OnlyAValidChoiceEndsTheDialogAndIsCopiedBack) {
    tvx::sim::HostConfig config;
    config.instruments = {{0, "Feskar", 2, 72}, {3, "Hulva", 2, 148}};
    tvx::sim::OrvalisHost host(config);
    const std::string address = "127.0.0.1:" + std::to_string(host.Port());
    OVHulvaProjector instrument;
    instrument.m_chosen = {CString(address), "Nothing", 9};
    tvx::MessageSink::Instance().ClearRecords();
    {
        DialogDriver driver(DialogDriver::FromSteps(
            {DialogDriver::Line("select 1002 0"), DialogDriver::Line("ok"), DialogDriver::Line("cancel")}));
        EXPECT_EQ(instrument.PopLogonDialog(), 0);
    }
    const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNoPick);
    EXPECT_EQ(instrument.m_chosen.name, "Nothing");
    EXPECT_EQ(instrument.m_chosen.index, 9);
    {
        DialogDriver driver(
            DialogDriver::FromSteps({DialogDriver::Line("select 1002 1"), DialogDriver::Line("ok")}));
        EXPECT_EQ(instrument.PopLogonDialog(), 1);
        EXPECT_EQ(driver.Failures(), 0);
    }
    EXPECT_EQ(instrument.m_chosen.host, address.c_str());
    EXPECT_EQ(instrument.m_chosen.name, "Hulva");
    EXPECT_EQ(instrument.m_chosen.index, 3);
}

} // namespace
