#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/testing/CasmirTemplates.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Quorix::Device::Projector::Testing::LoadCasmirTemplate;
using Quorix::Device::Projector::Testing::TemplateItem;

// One control of a template: id, English text and, when it differs, the German one.
struct Item {
    int id;
    const char* english;
    const char* german = nullptr;
};

struct Template {
    int id;
    std::vector<LANGID> germanLanguages;
    const char* english;
    const char* german;
    std::vector<Item> items;
};

const std::vector<Template>& templates() {
    static const std::vector<Template> all{
        {104,
         {7},
         "Projector device configuration",
         "Projektorgerätekonfiguration",
         {{-1, "Communication", "Kommunikation"},
          {-1, "Addresse [1...128]", "Adresse [1...128]"},
          {1101, ""},
          {1006, ""},
          {-1, "Baudrate [Bits/s]"},
          {1001, ""},
          {-1, "Projection", "Projektion"},
          {-1, "Intensity [%]", "Intensität [%]"},
          {1102, ""},
          {1007, ""},
          {-1, "Firmware"},
          {1021, "Version"},
          {1031, "Update"},
          {-1, "Remote control address", "Fernbedienungsadresse"},
          {1081, "Activate locale", "Aktiviere lokale"},
          {1103, ""},
          {1008, ""},
          {-1, "Target tracking", "Zielmarkenerfassung"},
          {1082, "Use other laser", "Anderer Laser"},
          {-1, "Backlight [0...24]", "Filter [0...24]"},
          {1104, ""},
          {1009, ""},
          {-1, "Timeout [ms]"},
          {1105, ""},
          {-1, "Duty cycle [0.1%]", "Abtastrate [0.1%]"},
          {1106, ""},
          {1, "OK"}}},
        {134,
         {7, 1031},
         "Detect projector devices",
         "Suche Projektor-Geräte",
         {{-1, "Device", "Gerät"},
          {1001, ""},
          {1081, "Add all available devices", "Alle verfügbaren hinzufügen"},
          {1022, "Scan bus from address", "Erste Bus-Adresse"},
          {1076, ""},
          {1023, "Scan bus up to address", "Letzte Bus-Adresse"},
          {1077, ""},
          {1024, "Scanning process", "Suchergebnis"},
          {1025, "Scanning for device %u...", "Suche nach Gerät %u..."},
          {1031, "Stop"},
          {1, "OK"}}},
    };
    return all;
}

TEST(DeviceResourcesTest, ConfigurationAndOpenTemplatesInEachLanguage) {
    for (const Template& expected : templates()) {
        std::vector<LANGID> languages{0};
        languages.insert(languages.end(), expected.germanLanguages.begin(), expected.germanLanguages.end());
        for (const LANGID language : languages) {
            SCOPED_TRACE(std::to_string(expected.id) + " in language " + std::to_string(language));
            const bool german = language != 0;
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(expected.id, language);
            ASSERT_TRUE(t.has_value());
            EXPECT_EQ(tvx::Utf16ToUtf8(t->title), german ? expected.german : expected.english);
            ASSERT_EQ(t->items.size(), expected.items.size());
            for (std::size_t i = 0; i < expected.items.size(); ++i) {
                const Item& e = expected.items[i];
                EXPECT_EQ(static_cast<WORD>(t->items[i].id), static_cast<WORD>(e.id)) << i;
                EXPECT_EQ(tvx::Utf16ToUtf8(t->items[i].title.name),
                          german && e.german != nullptr ? e.german : e.english)
                    << i;
            }
        }
    }
}

TEST(DeviceResourcesTest, StylesTheDialogsDependOn) {
    struct Style {
        int dialog;
        int id;
        DWORD set;
        DWORD clear;
    };
    const DWORD buddyInt = UDS_AUTOBUDDY | UDS_SETBUDDYINT;
    const std::vector<Style> styles{
        {104, 1101, ES_READONLY, 0},
        {104, 1102, ES_READONLY, 0},
        {104, 1103, ES_READONLY, 0},
        {104, 1104, ES_READONLY, 0},
        {104, 1006, buddyInt, 0},
        {104, 1007, buddyInt, 0},
        {104, 1008, buddyInt, 0},
        {104, 1009, buddyInt, 0},
        {104, 1105, ES_NUMBER, ES_READONLY},
        {104, 1106, 0, ES_READONLY | ES_NUMBER},
        {104, 1, BS_DEFPUSHBUTTON, 0},
        {134, 1076, TBS_NOTICKS | TBS_TOOLTIPS, 0},
        {134, 1077, TBS_NOTICKS | TBS_TOOLTIPS, 0},
        {134, 1, BS_DEFPUSHBUTTON, 0},
    };
    for (const Style& s : styles) {
        for (const LANGID language : {LANGID{0}, LANGID{7}}) {
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(s.dialog, language);
            ASSERT_TRUE(t.has_value());
            const tvx::DialogItemTemplate* item = TemplateItem(*t, s.id);
            ASSERT_NE(item, nullptr) << s.dialog << " " << s.id;
            EXPECT_EQ(item->style & s.set, s.set) << s.dialog << " " << s.id;
            EXPECT_EQ(item->style & s.clear, 0u) << s.dialog << " " << s.id;
        }
    }
}

} // namespace
