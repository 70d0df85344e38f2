/*
 * Compares the dialog templates that LoadCasmirTemplate returns with texts and styles written out
 * in tables. Language 0 is expected to hold the English texts, language 7 (for one dialog also
 * 1031) the German ones. Two dialogs are matched item by item, so order and number of controls
 * count; the sheet pages are matched only for the texts listed, wherever they stand in the
 * template. Styles are checked through bit masks for chosen controls. All checks read parsed
 * template data and not live windows, so a change to a dialog resource has to be repeated in the
 * tables.
 */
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
    // -1 stands for a control that has no id of its own, such as a label. Several items of one
    // dialog can share it, so such a control is identified by its position or its text, never by a
    // lookup of the id.
    int id;
    const char* english;
    // Null means that the German template shows the English text too, as for "Firmware" or "OK".
    // An empty english with a null german therefore expects an empty text in both languages.
    const char* german = nullptr;
};

struct Template {
    int id;
    // German LANGIDs to load besides language 0. 7 is German without a sublanguage and 1031
    // (0x0407) is German for Germany; a dialog that lists both is loaded and compared once for
    // each.
    std::vector<LANGID> germanLanguages;
    const char* english;
    const char* german;
    // In template order, because the test compares by position. The order matters to the dialog as
    // well: Windows creates the controls in this order, and the tab order follows from it.
    std::vector<Item> items;
};

// The table is built on the first call and then shared by reference for the rest of the run. Its
// narrow literals have to be UTF-8, since they are compared with titles converted from UTF-16;
// texts with umlauts would fail otherwise. A control added to one of these dialogs needs a row at
// the same place here.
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

// Loads each dialog once per language and compares the caption, the number of items and then each
// item's id and text. The ids are the same for all languages; only the texts depend on which one
// is loaded.
TEST(DeviceResourcesTest, ConfigurationAndOpenTemplatesInEachLanguage) {
    for (const Template& expected : templates()) {
        // The neutral language always comes first and is the only one compared with the English
        // texts; dialog 134 thus runs through 0, 7 and 1031.
        std::vector<LANGID> languages{0};
        languages.insert(languages.end(), expected.germanLanguages.begin(), expected.germanLanguages.end());
        for (const LANGID language : languages) {
            // The same assertions run for each dialog and language, and an item index alone would
            // not tell which template failed.
            SCOPED_TRACE(std::to_string(expected.id) + " in language " + std::to_string(language));
            const bool german = language != 0;
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(expected.id, language);
            ASSERT_TRUE(t.has_value());
            EXPECT_EQ(tvx::Utf16ToUtf8(t->title), german ? expected.german : expected.english);
            // Guards the loop below, which counts over the expected items and would read past the
            // end of a shorter template. A control too many or too few ends the whole test here,
            // including the dialogs and languages not yet reached.
            ASSERT_EQ(t->items.size(), expected.items.size());
            for (std::size_t i = 0; i < expected.items.size(); ++i) {
                const Item& e = expected.items[i];
                // Both sides are cut to 16 bits so that -1 compares as 0xFFFF, whether the
                // template's id was read as a signed, an unsigned or a wider number.
                EXPECT_EQ(static_cast<WORD>(t->items[i].id), static_cast<WORD>(e.id)) << i;
                EXPECT_EQ(tvx::Utf16ToUtf8(t->items[i].title.name),
                          german && e.german != nullptr ? e.german : e.english)
                    << i;
            }
        }
    }
}

// Checks the style bits by control id, without regard to the position in the template. A row
// passes when all bits of set are present and no bit of clear is; the other bits of the style are
// free to change.
TEST(DeviceResourcesTest, StylesTheDialogsDependOn) {
    struct Style {
        int dialog;
        int id;
        // Zero demands nothing, as for control 1106, where only the absence of bits matters.
        DWORD set;
        DWORD clear;
    };
    // UDS_SETBUDDYINT makes an up-down control write its position into its buddy window, and
    // UDS_AUTOBUDDY takes the window before it in z-order as that buddy. This is why each
    // read-only edit in dialog 104 stands directly before its up-down: 1101 before 1006, 1102
    // before 1007.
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
        // Each language has its own template, so a style edited in one of them can be absent from
        // the other.
        for (const LANGID language : {LANGID{0}, LANGID{7}}) {
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(s.dialog, language);
            ASSERT_TRUE(t.has_value());
            const tvx::DialogItemTemplate* item = TemplateItem(*t, s.id);
            ASSERT_NE(item, nullptr) << s.dialog << " " << s.id;
            // Comparing with the mask, and not just with zero, demands each bit of it. With both
            // up-down bits, 0x10 | 0x02 = 0x12, a control that has only UDS_AUTOBUDDY gives 0x10
            // and fails.
            EXPECT_EQ(item->style & s.set, s.set) << s.dialog << " " << s.id;
            EXPECT_EQ(item->style & s.clear, 0u) << s.dialog << " " << s.id;
        }
    }
}

// The sheets' pages: captions, and the texts of their labels and controls in both languages.
struct PageTexts {
    int id;
    const char* english;
    const char* german;
    std::vector<Item> texts; // id -1: a label that must be there
};

// Lists texts that have to be present, not the whole template: further controls on a page do not
// disturb the test. Ids are unique only within a page, so 1081 is "Busy" on page 320 and "Valid"
// on page 323. A text may occur in two rows: page 325 has "Peltier" twice in English, which one
// item can satisfy, while the German rows ask for both "Kühlung" and "Peltier".
const std::vector<PageTexts>& pages() {
    static const std::vector<PageTexts> all{
        {320,
         "Common",
         "Allgemein",
         {{-1, "DSP-Firmware"},
          {-1, "Version"},
          {-1, "Parameter set modification time", "Zeitpunkt der Parameter-Änderung"},
          {-1, "Runtime parameter", "Laufzeit-Parameter"},
          {-1, "Frequency", "Frequenz [Hz]"},
          {-1, "Error", "Fehler"},
          {1081, "Busy"},
          {1082, "Mem"},
          {1083, "CRC"},
          {-1, "Remote control", "Fernbedienung"},
          {-1, "Notifications", "Benachrichtigungen"},
          {1084, "Local address is active", "Lokale Adresse aktiv"},
          {1085, "Key was pressed", "Taste gedrückt"},
          {-1, "Temperature", "Temperatur"},
          {-1, "Device [°C]", "Gerät [°C]"},
          {-1, "Laser [°C]"},
          {-1, "Peltier [°C]"}}},
        {321,
         "Remote control",
         "Fernbedienung",
         {{-1, "Keyboard", "Tastatur"},
          {1030, "Focus"},
          {1031, "LT"},
          {1032, "T"},
          {1033, "RT"},
          {1034, "L"},
          {1035, "Home"},
          {1036, "R"},
          {1037, "LB"},
          {1038, "B"},
          {1039, "RB"},
          {1041, "<"},
          {1042, ">"},
          {1046, "( + )"},
          {1048, "( | )"},
          {1050, "0"},
          {1056, "+"},
          {1060, "-"},
          {1062, "F1"},
          {1063, "F2"},
          {1064, "F3"},
          {1065, "F4"},
          {1066, "F5"},
          {1067, "F6"},
          {1068, "F7"},
          {1069, "F8"},
          {1070, "F9"},
          {1072, "F10"},
          {1101, ""},
          {1102, ""}}},
        {323,
         "Target tracking",
         "Zielmarkenerfassung",
         {{-1, "Phi [°]"},
          {-1, "Theta [°]"},
          {-1, "Radius [°]"},
          {-1, "Timeout [ms]"},
          {-1, "Color", "Farbe"},
          {-1, "Filter [0...24]"},
          {-1, "Factor [8bit]", "Faktor [8bit]"},
          {-1, "Samples [16bit]"},
          {-1, "Intensity [%]", "Intensität [%]"},
          {-1, "Mode", "Modus"},
          {-1, "Status"},
          {1081, "Valid", "Gültig"},
          {1082, "Timeout"},
          {1083, "Key", "Taste"},
          {1084, "On target", "Auf Marke"},
          {1085, "Finished", "Beendet"},
          {1086, "Continuous", "Fortlaufend"},
          {1031, "Start", "Starten"},
          {1021, "Default", "Standard"},
          {1022, "Red", "Rot"},
          {1023, "Green", "Grün"},
          {1024, "Yellow", "Gelb"},
          {1025, "Equation", "Gleichung"},
          {1026, "LUT"}}},
        {324,
         "Projection",
         "Projektion",
         {{-1, "System"},
          {1081, "Projection active", "Projektion aktiv"},
          {1082, "Mainboard info available", "Hauptplatineninfo verfügbar"},
          {-1, "Projection error", "Projektions-Fehler"},
          {1083, "Laser fault GREEN", "Laser-Fehler GRÜN"},
          {1084, "Laser fault RED", "Laser-Fehler ROT"},
          {-1, "Memory error", "Speicher-Fehler"},
          {1085, "PRam"},
          {1086, "XRam"},
          {1087, "YRam"},
          {-1, "Watchdog", "Überwachung"},
          {1088, "Activated", "Aktiviert"},
          {-1, "Timeout [ms]"},
          {1031, "Set", "Setzen"},
          {-1, "Checksums", "Prüfsummen"},
          {1089, "Bootloader", "Boot-Lader"},
          {1090, "Program", "Programm"},
          {1091, "Paramter"},
          {1092, "Lin. PHI"},
          {1093, "Lin. THETA"},
          {1094, "State PHI", "Zustand PHI"},
          {1095, "State THETA", "Zustand THETA"},
          {1096, "Geo correction", "Geo.-Korrektur"},
          {1097, "Projection", "Projektion"}}},
        {325,
         "Mainboard",
         "Hauptplatine",
         {{-1, "Version"},
          {-1, "Sensor status", "Sensor-Status"},
          {1081, "Laser OK"},
          {1082, "Peltier OK", "Kühlung OK"},
          {1083, "OK"},
          {1084, "DSP"},
          {-1, "System error", "System-Fehler"},
          {1085, "<1min"},
          {1086, "RED", "ROT"},
          {1087, "GREEN", "GRÜN"},
          {-1, "Temperature [°C]", "Temperatur [°C]"},
          {-1, "Laser"},
          {-1, "Peltier", "Kühlung"},
          {-1, "Power management", "Leistungs-Management"},
          {-1, "Peltier"},
          {-1, "Fan", "Lüfter"},
          {-1, "Laser RED", "Laser ROT"},
          {-1, "Time [min]", "Zeit [min]"},
          {-1, "Temp. [°C]"},
          {-1, "Laser GREEN", "Laser GRÜN"},
          {-1, "Galvanometer"},
          {-1, "Voltage [V]", "Spannung [V]"},
          {-1, "Current [A]", "Strom [A]"}}},
        {326,
         "Checksums",
         "Prüfsummen",
         {{-1, "Bootloader", "Boot-Lader"},
          {-1, "Program", "Programm"},
          {-1, "Parameter"},
          {-1, "Lin. PHI"},
          {-1, "Lin. THETA"},
          {-1, "State PHI", "Zustand PHI"},
          {-1, "State THETA", "Zustand THETA"},
          {-1, "Geo correction", "Geo.-Korrektur"},
          {-1, "Projection", "Projektion"}}},
        {322,
         "Parameter",
         "Parameter",
         {{-1, "Address [<128]", "Adresse [<128]"},
          {-1, "Baud rate [Bps]", "Baudrate [Bps]"},
          {-1, "Serial number", "Seriennummer"},
          {-1, "Intensity [%]", "Intensität [%]"},
          {-1, "Offset Phi [°]", "Versatz Phi [°]"},
          {-1, "Offset Theta [°]", "Versatz Theta [°]"},
          {-1, "Limit for both [°]", "Grenze für beide"},
          {-1, "Slope Phi [%]", "Steig. Phi [%]"},
          {-1, "Slope Theta [%]", "Steig. Theta [%]"},
          {-1, "Correction", "Korrektur"},
          {1081, "Cushion", "Kissen"},
          {1082, "Geo"},
          {1083, "Lin"},
          {-1, "Service"},
          {1084, "Geo"},
          {1085, "Lin"},
          {-1, "Local remote", "Loc. Fernb."},
          {1086, "On", "An"},
          {-1, "Temperature [°C]", "Temperatur [°C]"},
          {1087, "DSP"},
          {-1, "Tracking", "Zielerfassung"},
          {1088, "Red", "Rot"},
          {1089, "LUT"},
          {-1, "Timeout [ms]"},
          {-1, "Threshold [<25]", "Grenzwert [<25]"},
          {-1, "Duty cycle [%]", "Aussteuerung [%]"},
          {-1, "Filter [%]"},
          {-1, "Processing", "Bearbeitung"},
          {1031, "Load", "Laden"},
          {1032, "Default", "Standard"},
          {1033, "Save", "Speichern"}}},
        {327,
         "Linearization table",
         "Linearisierungs-Tabellen",
         {{1021, "PHI"},
          {1022, "Statisch"},
          {1023, ""},
          {1031, "Save", "Speichern"},
          {1026, "THETA"},
          {1024, "Statisch"},
          {1025, ""},
          {1032, "Save", "Speichern"}}},
        {328,
         "Geo correction",
         "Geo.-Korrektur",
         {{-1, "K2"},
          {-1, "Ka"},
          {-1, "X0"},
          {-1, "Y0"},
          {1101, ""},
          {1104, ""},
          {-1, "Processing", "Bearbeitung"},
          {1031, "Save", "Speichern"}}},
        {329,
         "State control",
         "Zustands-Kontrolle",
         {{-1, "A00"},
          {-1, "A01"},
          {-1, "A02"},
          {-1, "A10"},
          {-1, "A11"},
          {-1, "A12"},
          {-1, "A20"},
          {-1, "A21"},
          {-1, "A22"},
          {-1, "B0"},
          {-1, "B1"},
          {-1, "B2"},
          {-1, "G0"},
          {-1, "G1"},
          {-1, "G2"},
          {-1, "C0"},
          {-1, "C1"},
          {-1, "C2"},
          {-1, "K"},
          {-1, "Exp"},
          {1101, ""},
          {1120, ""},
          {1011, "PHI"},
          {1012, "THETA"},
          {-1, "Processing", "Bearbeitung"},
          {1031, "Save", "Speichern"}}},
    };
    return all;
}

// Controls with an id are looked up and must carry exactly the listed text. Labels with id -1
// cannot be looked up, so their text is searched for among all items of the page.
TEST(DeviceResourcesTest, SheetPagesInEachLanguage) {
    for (const PageTexts& page : pages()) {
        for (const LANGID language : {LANGID{0}, LANGID{7}}) {
            SCOPED_TRACE(std::to_string(page.id) + " in language " + std::to_string(language));
            const bool german = language != 0;
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(page.id, language);
            ASSERT_TRUE(t.has_value());
            EXPECT_EQ(tvx::Utf16ToUtf8(t->title), german ? page.german : page.english);
            for (const Item& e : page.texts) {
                // The null check has to come before the string is built, since constructing a
                // std::string from a null pointer is undefined.
                const std::string text = german && e.german != nullptr ? e.german : e.english;
                if (e.id >= 0) {
                    const tvx::DialogItemTemplate* item = TemplateItem(*t, e.id);
                    ASSERT_NE(item, nullptr) << e.id;
                    EXPECT_EQ(tvx::Utf16ToUtf8(item->title.name), text) << e.id;
                    continue;
                }
                // Once true, the flag stays true, so one matching item anywhere on the page is
                // enough and its position does not matter. The search also covers items that have
                // an id of their own.
                bool found = false;
                for (const tvx::DialogItemTemplate& item : t->items) {
                    found = found || tvx::Utf16ToUtf8(item.title.name) == text;
                }
                EXPECT_TRUE(found) << text;
            }
        }
    }
}

// Works like the style test above, but one row covers several controls that share the same masks,
// and extended styles can be demanded too. A row is checked in both languages before the next one
// starts.
TEST(DeviceResourcesTest, SheetPageStyles) {
    struct Style {
        int dialog;
        std::vector<int> ids;
        DWORD set;
        DWORD clear;
        // Left at zero by the rows that do not care about extended styles; the check then compares
        // 0 with 0 and passes.
        DWORD exSet = 0;
    };
    // Check boxes listed with WS_DISABLED start out closed to the user's clicks, and ES_READONLY
    // keeps edits from being typed into. On page 323 only 1103 is read-only, while its listed
    // neighbours must stay editable. Controls 1022 and 1024 of page 327 have WS_VISIBLE in the
    // clear column: they have to start hidden. Ids that a row leaves out, such as 1102 on page
    // 322, are not checked.
    const std::vector<Style> styles{
        {320, {1081, 1082, 1083, 1084, 1085}, WS_DISABLED, 0},
        {320, {1101, 1102, 1103, 1104, 1105, 1106}, ES_READONLY, 0},
        {321, {1030, 1031, 1042, 1072}, WS_DISABLED, 0},
        {323, {1081, 1082, 1083, 1084, 1085, 1086}, WS_DISABLED, 0},
        {323, {1103}, ES_READONLY, 0},
        {323, {1101, 1102, 1104, 1105, 1106, 1107, 1108, 1109}, 0, ES_READONLY},
        {324, {1081, 1085, 1088, 1091, 1097}, WS_DISABLED, 0},
        {324, {1101}, ES_NUMBER, ES_READONLY},
        {325, {1081, 1082, 1083, 1084, 1085, 1086, 1087}, WS_DISABLED, 0},
        {325, {1083}, BS_3STATE, 0},
        {326, {1101, 1105, 1109}, ES_READONLY, 0},
        {322,
         {1101, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115},
         ES_READONLY,
         0},
        {322, {1001, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089}, WS_DISABLED, 0},
        {327, {1022, 1024}, WS_BORDER, WS_VISIBLE, WS_EX_TRANSPARENT},
        {327, {1023, 1025}, SS_BITMAP, 0},
        {328, {1101, 1102, 1103, 1104}, ES_READONLY, 0},
        {329, {1101, 1110, 1120}, ES_READONLY, 0},
        {329, {1011, 1012}, BS_AUTORADIOBUTTON, 0},
    };
    for (const Style& s : styles) {
        for (const LANGID language : {LANGID{0}, LANGID{7}}) {
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(s.dialog, language);
            ASSERT_TRUE(t.has_value());
            for (const int id : s.ids) {
                const tvx::DialogItemTemplate* item = TemplateItem(*t, id);
                // Stops the test before the null pointer would be dereferenced below; the message
                // names the dialog and the id, as no trace is set in this test.
                ASSERT_NE(item, nullptr) << s.dialog << " " << id;
                EXPECT_EQ(item->style & s.set, s.set) << s.dialog << " " << id;
                EXPECT_EQ(item->style & s.clear, 0u) << s.dialog << " " << id;
                EXPECT_EQ(item->exStyle & s.exSet, s.exSet) << s.dialog << " " << id;
            }
        }
    }
    // The "OK" box of the mainboard page has three states; the button types are the low bits.
    for (const LANGID language : {LANGID{0}, LANGID{7}}) {
        const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(325, language);
        ASSERT_TRUE(t.has_value());
        // Button types are numbers and not single flags, so the exact type shows only under the
        // mask. BS_GROUPBOX (7) contains all bits of BS_3STATE (5) and would pass the bit test in
        // the table above, but 7 differs from 5 here.
        EXPECT_EQ(TemplateItem(*t, 1083)->style & BS_TYPEMASK, BS_3STATE);
    }
}

} // namespace
