/*
 * Compares the dialog templates in the resources with a table of expected controls and checks the
 * window styles that the dialogs rely on. Templates are loaded by number and language, where 0
 * gives the English and 7 the German one, and are inspected as data without opening a window. The
 * first test walks the table and the loaded items side by side, so the order of the table is part
 * of the expectation. The second looks up single controls by id and tests their style bits, then
 * checks that each up-down directly follows its edit.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "projector/casmir/Exports.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/testing/CasmirTemplates.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Quorix::Device::Projector::Testing::LoadCasmirTemplate;
using Quorix::Device::Projector::Testing::TemplateItem;

// One control of a template: id, class, English text and, when it differs, the German one.
struct Item {
    // The id -1 marks a control that is not looked up by id and may occur many times in a
    // template, so entries are matched by position.
    int id;
    const char16_t* cls;
    const char* english;
    // A null pointer means that the German template carries the English text as well, as for
    // "Maximum:" in 147.
    const char* german = nullptr;
};

struct Template {
    int id;
    const char* english;
    const char* german; // nullptr: English only
    // Listed in template order. A control inserted into the resource has to be inserted at the
    // same place here, otherwise the entries after it fail too.
    std::vector<Item> items;
};

// The first four are window classes built into Windows; the last three come from the common
// controls library.
constexpr const char16_t* kButton = u"Button";
constexpr const char16_t* kEdit = u"Edit";
constexpr const char16_t* kStatic = u"Static";
constexpr const char16_t* kCombo = u"ComboBox";
constexpr const char16_t* kTrack = u"msctls_trackbar32";
constexpr const char16_t* kSpin = u"msctls_updown32";
constexpr const char16_t* kList = u"SysListView32";

const std::vector<Template>& templates() {
    // Built on the first call and kept for the whole program, so the reference returned stays
    // valid. Dialog 142 has a German title but gives no German item texts, so its controls are
    // expected in English in both languages.
    static const std::vector<Template> all{
        {142,
         "Projector device calibration",
         "Projektorgerätekalibrierung",
         {{1022, kButton, "Remote address"},
          {1076, kTrack, ""},
          {1028, kButton, "Trackings per target"},
          {1077, kTrack, ""},
          {-1, kButton, "Timeout [ms]"},
          {1105, kEdit, ""},
          {-1, kButton, "Color"},
          {1001, kCombo, ""},
          {-1, kButton, "Rotation [°]"},
          {1002, kCombo, ""},
          {-1, kButton, "Description"},
          {-1, kStatic, "(|)\t: turns laser on/off"},
          {-1, kStatic, "arrows\t: move the reticle"},
          {-1, kStatic, "+/-\t: modifies the step size"},
          {-1, kStatic, ">/<\t: modifies the reticle radius"},
          {-1, kStatic, "(+)\t: target tracking"},
          {-1, kStatic, "0\t: tracking without convergence"},
          {-1, kStatic, "F1/F6\t: moves up/down in target list"},
          {-1, kStatic, "F2/F7\t: changes the rotation"},
          {-1, kStatic, "F4\t: starts teh calculation"},
          {-1, kStatic, "F5\t: take over actual radius for all targets"},
          {-1, kStatic, "F10\t: manually define actual target position"},
          {1037, kButton, "^"},
          {1034, kButton, "<"},
          {1041, kButton, " H"},
          {1035, kButton, ">"},
          {1036, kButton, "\\/"},
          {1038, kButton, "(+)"},
          {1042, kButton, "0"},
          {1039, kButton, "F5"},
          {1040, kButton, "F10"},
          {-1, kButton, "Target tracking figure"},
          {1024, kStatic, "Phi [°]"},
          {1101, kEdit, ""},
          {1025, kStatic, "Theta [°]"},
          {1102, kEdit, ""},
          {1016, kStatic, "Radius [°]"},
          {1103, kEdit, ""},
          {1006, kSpin, ""},
          {1027, kStatic, "Step size [°]"},
          {1104, kEdit, ""},
          {1007, kSpin, ""},
          {-1, kButton, "Targets"},
          {1201, kList, ""},
          {1081, kButton, "Laser ON"},
          {1082, kButton, "Track targets again on calibration"},
          {1031, kButton, "Calculation"}}},
        {146,
         "3D world point",
         nullptr,
         {{-1, kButton, "Name"},
          {1101, kEdit, ""},
          {-1, kButton, "X [mm]"},
          {1102, kEdit, ""},
          {-1, kButton, "Y [mm]"},
          {1103, kEdit, ""},
          {-1, kButton, "Z [mm]"},
          {1104, kEdit, ""},
          {1, kButton, "OK"}}},
        {147,
         "Calibration",
         "Kalibrierung",
         {{-1, kButton, "Rotation matrix", "Drehmatrix"},
          {1101, kEdit, ""},
          {1102, kEdit, ""},
          {1103, kEdit, ""},
          {1104, kEdit, ""},
          {1105, kEdit, ""},
          {1106, kEdit, ""},
          {1107, kEdit, ""},
          {1108, kEdit, ""},
          {1109, kEdit, ""},
          {-1, kButton, "Translation vector [mm]", "Verschiebungsvektor [mm]"},
          {1110, kEdit, ""},
          {1111, kEdit, ""},
          {1112, kEdit, ""},
          {-1, kButton, "Position [mm]"},
          {1115, kEdit, ""},
          {1116, kEdit, ""},
          {1117, kEdit, ""},
          {-1, kButton, "Nominal effective error [0.001°]", "Soll-Istwert-Fehler [0.001°]"},
          {-1, kStatic, "Mean:", "Mittel:"},
          {1113, kEdit, ""},
          {-1, kStatic, "Maximum:"},
          {1114, kEdit, ""},
          {1031, kButton, "File export", "Datei -Export"},
          {1, kButton, "OK"}}},
        {149,
         "Calibration object",
         "Kalibrierobjekt",
         {{1021, kButton, "3D world points", "3D Weltpunkte"},
          {1201, kList, ""},
          {-1, kStatic,
           "Press <INS> to add a point to the list or <DEL> to remove the selected point from the list.",
           "Bitte <EINFG> drücken, um einen Punkt zur Liste hinzuzufügen oder <ENTF> um den ausgewählten "
           "Punkt aus "
           "der Liste zu entfernen."},
          {1, kButton, "OK"}}},
        {332,
         "Projection area",
         "Projektionsbereich",
         {{1021, kButton, "Phi"},
          {-1, kStatic, "Minimum"},
          {1076, kTrack, ""},
          {-1, kStatic, "Maximum"},
          {1077, kTrack, ""},
          {1022, kButton, "Theta"},
          {-1, kStatic, "Minimum"},
          {1078, kTrack, ""},
          {-1, kStatic, "Maximum"},
          {1079, kTrack, ""},
          {1023, kButton, "Projection depth", "Projektionstiefe"},
          {-1, kStatic, "Offset", "Versatz"},
          {1080, kTrack, ""},
          {-1, kStatic, "Range", "Bereich"},
          {1081, kTrack, ""},
          {1, kButton, "OK"}}},
        {334,
         "Reference plane",
         "Referenzebene",
         {{-1, kButton, "Origin [mm]", "Ursprung [mm]"},
          {-1, kStatic, "X:"},
          {1101, kEdit, ""},
          {-1, kStatic, "Y:"},
          {1102, kEdit, ""},
          {-1, kStatic, "Z:"},
          {1103, kEdit, ""},
          {-1, kButton, "Normal [mm]", "Normalenvektor [mm]"},
          {-1, kStatic, "X:"},
          {1104, kEdit, ""},
          {-1, kStatic, "Y:"},
          {1105, kEdit, ""},
          {-1, kStatic, "Z:"},
          {1106, kEdit, ""},
          {-1, kButton, "Size [mm]", "Größe [mm]"},
          {-1, kStatic, "W:", "B:"},
          {1107, kEdit, ""},
          {-1, kStatic, "L:"},
          {1108, kEdit, ""},
          {-1, kStatic, "A:", "W:"},
          {1109, kEdit, ""},
          {1, kButton, "OK"}}},
    };
    return all;
}

// Changes the ASCII letters a to z and leaves everything else alone, so "msctls_trackbar32"
// becomes "MSCTLS_TRACKBAR32" whatever the locale. That is enough for class names, which Windows
// compares without regard to case.
std::u16string upper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    return out;
}

TEST(CalibrationResourcesTest, EveryTemplateHasItsControlsAndTextsInEachLanguage) {
    for (const Template& expected : templates()) {
        for (const LANGID language : {LANGID{0}, LANGID{7}}) {
            // Adds the template and the language to every failure inside the loop, since the
            // checks below report only an item index or nothing.
            SCOPED_TRACE(std::to_string(expected.id) + " in language " + std::to_string(language));
            const bool german = language == 7;
            const std::optional<tvx::DialogTemplate> t = LoadCasmirTemplate(expected.id, language);
            // A template without a German title must not exist in German at all, so loading it has
            // to give no value rather than fall back to English. Only 146 is such a case. The loop
            // goes on to the next template because there is nothing to compare.
            if (german && expected.german == nullptr) {
                EXPECT_FALSE(t.has_value());
                continue;
            }
            ASSERT_TRUE(t.has_value());
            // The left side is a std::string, so the texts are compared by content and not by
            // pointer. The table holds UTF-8, which matters for the umlauts and the degree sign.
            EXPECT_EQ(tvx::Utf16ToUtf8(t->title), german ? expected.german : expected.english);
            // The counts must agree before the loop indexes both lists with the same i, so a
            // mismatch ends the test here.
            ASSERT_EQ(t->items.size(), expected.items.size());
            for (std::size_t i = 0; i < expected.items.size(); ++i) {
                const Item& e = expected.items[i];
                const tvx::DialogItemTemplate& item = t->items[i];
                // Both ids are cut to 16 bits, so the -1 of the table equals an id stored as
                // 0xFFFF.
                EXPECT_EQ(static_cast<WORD>(item.id), static_cast<WORD>(e.id)) << i;
                EXPECT_EQ(upper(item.className), upper(e.cls))
                    << i; // the compiler writes class names as it likes
                // The German text is used only if the entry has one. In 147 "Mean:" becomes
                // "Mittel:", while "Position [mm]" stays the same.
                EXPECT_EQ(tvx::Utf16ToUtf8(item.title.name),
                          german && e.german != nullptr ? e.german : e.english)
                    << i;
            }
        }
    }
}

TEST(CalibrationResourcesTest, StylesTheDialogsDependOn) {
    // All bits in "set" have to be present and all bits in "clear" absent. A zero in "clear" makes
    // no demand.
    struct Style {
        int dialog;
        int id;
        DWORD set;
        DWORD clear;
    };
    // One selected row at a time, still shown when the list loses the focus, and headers that do
    // not act as buttons.
    const DWORD list = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    // The up-downs of 142 must not have UDS_SETBUDDYINT, because the control would then write its
    // integer position into the edit, which shows text such as "0.50" or "1e+00". Edits that only
    // display values are read-only, while those of 146 and 334 and the timeout in 142 have to
    // accept typing.
    const std::vector<Style> styles{
        {142, 1105, ES_NUMBER | ES_CENTER, ES_READONLY},
        {142, 1101, ES_READONLY | ES_CENTER, 0},
        {142, 1102, ES_READONLY | ES_CENTER, 0},
        {142, 1103, ES_READONLY, 0},
        {142, 1104, ES_READONLY, 0},
        {142, 1006, UDS_AUTOBUDDY, UDS_SETBUDDYINT},
        {142, 1007, UDS_AUTOBUDDY, UDS_SETBUDDYINT},
        {142, 1076, TBS_NOTICKS, 0},
        {142, 1077, TBS_NOTICKS, 0},
        {142, 1201, list, 0},
        {149, 1201, list, 0},
        {142, 1031, BS_DEFPUSHBUTTON, 0},
        {147, 1110, ES_READONLY | ES_CENTER, 0},
        {147, 1113, ES_READONLY | ES_CENTER, 0},
        {146, 1101, ES_CENTER, ES_READONLY},
        {334, 1109, ES_CENTER, ES_READONLY},
    };
    for (const Style& s : styles) {
        for (const LANGID language : {LANGID{0}, LANGID{7}}) {
            // Dialog 146 exists only in language 0, so both passes load that one. For the others a
            // style that differs between the languages is found here.
            const std::optional<tvx::DialogTemplate> t =
                LoadCasmirTemplate(s.dialog, s.dialog == 146 ? 0 : language);
            ASSERT_TRUE(t.has_value());
            // The pointer refers to an item inside the loaded template, so the template has to
            // stay alive while the item is used.
            const tvx::DialogItemTemplate* item = TemplateItem(*t, s.id);
            ASSERT_NE(item, nullptr) << s.dialog << " " << s.id;
            // Comparing the masked value with the whole mask demands every bit; a test for
            // non-zero would accept just one of them.
            EXPECT_EQ(item->style & s.set, s.set) << s.dialog << " " << s.id;
            EXPECT_EQ(item->style & s.clear, 0u) << s.dialog << " " << s.id;
        }
    }
    const tvx::DialogTemplate area = *LoadCasmirTemplate(332, 7);
    // These six trackbars need the tooltip style in addition to having no ticks; the check uses
    // the German template.
    for (const int id : {1076, 1077, 1078, 1079, 1080, 1081}) {
        const tvx::DialogItemTemplate* item = TemplateItem(area, id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->style & (TBS_NOTICKS | TBS_TOOLTIPS), TBS_NOTICKS | TBS_TOOLTIPS);
    }
    // 1081 of the perform dialog is a plain check box (made automatic at run time), 1082 automatic.
    const tvx::DialogTemplate perform = *LoadCasmirTemplate(142, 0);
    // The button type is a number in the low bits and not a set of flags: BS_CHECKBOX is 2 and
    // BS_AUTOCHECKBOX is 3. Testing for the bit of 2 would accept both, so the whole field is
    // masked out and compared.
    EXPECT_EQ(TemplateItem(perform, 1081)->style & BS_TYPEMASK, BS_CHECKBOX);
    EXPECT_EQ(TemplateItem(perform, 1082)->style & BS_TYPEMASK, BS_AUTOCHECKBOX);
    // Each up-down follows its edit, which it takes as its buddy.
    for (std::size_t i = 1; i < perform.items.size(); ++i) {
        if (perform.items[i].id == 1006 || perform.items[i].id == 1007) {
            EXPECT_EQ(perform.items[i - 1].id, perform.items[i].id == 1006 ? 1103u : 1104u);
        }
    }
}

} // namespace
