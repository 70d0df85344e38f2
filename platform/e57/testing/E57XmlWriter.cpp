/*
 * Builds the XML text of a test E57 file by appending to one string. Control runs from fileXml,
 * which writes the root elements, through writeScanXml for a scan to writeField for a field of its
 * prototype. They share one Xml object, so the order of calls is the order of elements in the
 * output, and an open needs its close, because nesting is not checked. Optional values that are
 * not set leave no element behind. String values are wrapped in CDATA, while names, attributes and
 * raw text go in unescaped.
 */
#include "platform/e57/testing/E57XmlWriter.h"

#include <charconv>
#include <cmath>

namespace e57::testing {
namespace {

std::string number(double v) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// A CDATA section ends at the first "]]>", so a value that contains this mark is split over two
// sections. For "a]]>b" the first section holds "a]]" and the second ">b"; a parser joins them to
// the original text. An empty value gives one empty section.
std::string cdata(const std::string& s) {
    std::string out = "<![CDATA[";
    std::size_t from = 0;
    // The next part starts at the ">" of the mark just found, two characters on, so no character
    // is lost and the same mark is not found twice.
    for (std::size_t at; (at = s.find("]]>", from)) != std::string::npos; from = at + 2) {
        out += s.substr(from, at + 2 - from) + "]]><![CDATA[";
    }
    return out + s.substr(from) + "]]>";
}

class Xml {
public:
    // The attributes are appended directly after the type, so a non-empty text must begin with a
    // space. No line break follows; callers that want one add it with raw.
    void open(const std::string& name, const std::string& type, const std::string& attributes = {}) {
        m_text += "<" + name + " type=\"" + type + "\"" + attributes + ">";
    }
    void close(const std::string& name) { m_text += "</" + name + ">\n"; }
    void string(const std::string& name, const std::string& value) {
        m_text += "<" + name + " type=\"String\">" + cdata(value) + "</" + name + ">\n";
    }
    void integer(const std::string& name, std::int64_t value) {
        m_text += "<" + name + " type=\"Integer\">" + std::to_string(value) + "</" + name + ">\n";
    }
    void real(const std::string& name, double value) {
        m_text += "<" + name + " type=\"Float\">" + number(value) + "</" + name + ">\n";
    }
    // Writes a limit as the number type the description asks for; scale matters for ScaledInteger
    // alone and must not be zero there.
    void limit(const std::string& name, double value, LimitType type, double scale) {
        switch (type) {
        case LimitType::Integer:
            // llround goes to the nearest integer, with halves away from zero: 2.5 is written as
            // 3.
            integer(name, std::llround(value));
            break;
        case LimitType::ScaledInteger:
            // The element text is the raw integer, and a reader multiplies it by scale: 127.5 at
            // scale 0.5 is written as 255. No offset is written, so it takes its default of zero.
            m_text += "<" + name + " type=\"ScaledInteger\" scale=\"" + number(scale) + "\">" +
                      std::to_string(std::llround(value / scale)) + "</" + name + ">\n";
            break;
        case LimitType::Float:
            real(name, value);
            break;
        }
    }
    void raw(const std::string& text) { m_text += text; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// A prototype element describes a field and holds no record values, hence the self-closing form.
void writeField(Xml& xml, const Field& f) {
    switch (f.type) {
    case FieldType::Integer:
        xml.raw("<" + f.name + " type=\"Integer\" minimum=\"" + std::to_string(f.minimum) + "\" maximum=\"" +
                std::to_string(f.maximum) + "\"/>\n");
        break;
    case FieldType::ScaledInteger:
        // Minimum and maximum are bounds of the raw integers, before scale and offset are applied.
        xml.raw("<" + f.name + " type=\"ScaledInteger\" minimum=\"" + std::to_string(f.minimum) +
                "\" maximum=\"" + std::to_string(f.maximum) + "\" scale=\"" + number(f.scale) +
                "\" offset=\"" + number(f.offset) + "\"/>\n");
        break;
    case FieldType::Float:
    case FieldType::Double: {
        // Both floating point widths have the XML type Float and differ in the precision
        // attribute.
        std::string attributes =
            f.type == FieldType::Float ? " precision=\"single\"" : " precision=\"double\"";
        // The two bounds are independent: a field may have one, both or neither.
        if (f.floatMinimum) {
            attributes += " minimum=\"" + number(*f.floatMinimum) + "\"";
        }
        if (f.floatMaximum) {
            attributes += " maximum=\"" + number(*f.floatMaximum) + "\"";
        }
        xml.raw("<" + f.name + " type=\"Float\"" + attributes + "/>\n");
        break;
    }
    }
}

// The record count and the section's place come from the caller, because the scan description does
// not give them.
void writeScanXml(Xml& xml, const ScanSpec& s, std::uint64_t records, const SectionLayout& layout) {
    xml.open("vectorChild", "Structure");
    xml.raw("\n");
    xml.string("guid", s.guid);
    xml.string("name", s.name);
    // The table points at the optionals instead of copying them, and its order is the output
    // order. A string that is set but empty still gets an element.
    const std::pair<const char*, const std::optional<std::string>*> strings[] = {
        {"sensorVendor", &s.sensorVendor},
        {"sensorModel", &s.sensorModel},
        {"sensorSerialNumber", &s.sensorSerialNumber},
        {"sensorHardwareVersion", &s.sensorHardwareVersion},
        {"sensorSoftwareVersion", &s.sensorSoftwareVersion},
        {"sensorFirmwareVersion", &s.sensorFirmwareVersion},
    };
    for (const auto& [name, value] : strings) {
        if (*value) {
            xml.string(name, **value);
        }
    }
    const std::pair<const char*, const std::optional<double>*> reals[] = {
        {"temperature", &s.temperature},
        {"relativeHumidity", &s.relativeHumidity},
        {"atmosphericPressure", &s.atmosphericPressure},
    };
    for (const auto& [name, value] : reals) {
        if (*value) {
            xml.real(name, **value);
        }
    }
    // A pose with neither rotation nor translation still gives an empty pose structure, which
    // differs from having no pose.
    if (s.pose) {
        xml.open("pose", "Structure");
        if (s.pose->rotation) {
            const Quaternion& q = *s.pose->rotation;
            xml.open("rotation", "Structure");
            xml.real("w", q.w);
            xml.real("x", q.x);
            xml.real("y", q.y);
            xml.real("z", q.z);
            xml.close("rotation");
        }
        if (s.pose->translation) {
            const Translation& t = *s.pose->translation;
            xml.open("translation", "Structure");
            xml.real("x", t.x);
            xml.real("y", t.y);
            xml.real("z", t.z);
            xml.close("translation");
        }
        xml.close("pose");
    }
    const std::pair<const char*, const std::optional<DateTime>*> times[] = {
        {"acquisitionStart", &s.acquisitionStart},
        {"acquisitionEnd", &s.acquisitionEnd},
    };
    for (const auto& [name, value] : times) {
        if (*value) {
            xml.open(name, "Structure");
            xml.real("dateTimeValue", (*value)->dateTimeValue);
            // This tests whether the flag is present, not its value, so a flag of 0 is written
            // too.
            if ((*value)->isAtomicClockReferenced) {
                xml.integer("isAtomicClockReferenced", *(*value)->isAtomicClockReferenced);
            }
            xml.close(name);
        }
    }
    if (const auto& b = s.cartesianBounds) {
        xml.open("cartesianBounds", "Structure");
        xml.real("xMinimum", b->xMinimum);
        xml.real("xMaximum", b->xMaximum);
        xml.real("yMinimum", b->yMinimum);
        xml.real("yMaximum", b->yMaximum);
        xml.real("zMinimum", b->zMinimum);
        xml.real("zMaximum", b->zMaximum);
        xml.close("cartesianBounds");
    }
    // The range and elevation bounds go together, whereas either azimuth may be missing on its
    // own.
    if (const auto& b = s.sphericalBounds) {
        xml.open("sphericalBounds", "Structure");
        xml.real("rangeMinimum", b->rangeMinimum);
        xml.real("rangeMaximum", b->rangeMaximum);
        xml.real("elevationMinimum", b->elevationMinimum);
        xml.real("elevationMaximum", b->elevationMaximum);
        if (b->azimuthStart) {
            xml.real("azimuthStart", *b->azimuthStart);
        }
        if (b->azimuthEnd) {
            xml.real("azimuthEnd", *b->azimuthEnd);
        }
        xml.close("sphericalBounds");
    }
    if (const auto& l = s.intensityLimits) {
        xml.open("intensityLimits", "Structure");
        xml.limit("intensityMinimum", l->intensityMinimum, l->type, l->scale);
        xml.limit("intensityMaximum", l->intensityMaximum, l->type, l->scale);
        xml.close("intensityLimits");
    }
    // One type and one scale apply to all six colour limits.
    if (const auto& l = s.colorLimits) {
        xml.open("colorLimits", "Structure");
        xml.limit("colorRedMinimum", l->colorRedMinimum, l->type, l->scale);
        xml.limit("colorRedMaximum", l->colorRedMaximum, l->type, l->scale);
        xml.limit("colorGreenMinimum", l->colorGreenMinimum, l->type, l->scale);
        xml.limit("colorGreenMaximum", l->colorGreenMaximum, l->type, l->scale);
        xml.limit("colorBlueMinimum", l->colorBlueMinimum, l->type, l->scale);
        xml.limit("colorBlueMaximum", l->colorBlueMaximum, l->type, l->scale);
        xml.close("colorLimits");
    }
    // Goes in unescaped as further children of the scan, so it must be well formed if the document
    // is to be.
    xml.raw(s.extraXml);
    // fileOffset is a physical offset, which counts the checksum bytes of the pages. recordCount
    // is written as given and not compared with the values in the fields.
    xml.open("points", "CompressedVector",
             " fileOffset=\"" + std::to_string(layout.sectionPhysicalOffset) + "\" recordCount=\"" +
                 std::to_string(records) + "\"");
    xml.raw("\n");
    xml.open("prototype", "Structure");
    xml.raw("\n");
    // Bytestreams in the data packets are matched to prototype fields by position, so the order of
    // s.fields has to be kept here.
    for (const Field& f : s.fields) {
        writeField(xml, f);
    }
    xml.close("prototype");
    // An empty codecs vector leaves the fields with the default bit packing.
    xml.raw("<codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n");
    xml.close("points");
    xml.close("vectorChild");
}

} // namespace

// records and layouts are indexed by scan number without a check, so when data3D is written both
// need at least as many entries as spec.scans.
std::string fileXml(const FileSpec& spec, const std::vector<std::uint64_t>& records,
                    const std::vector<SectionLayout>& layouts) {
    Xml xml;
    xml.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    xml.raw("<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">\n");
    xml.string("formatName", spec.formatName);
    xml.string("guid", spec.guid);
    xml.integer("versionMajor", spec.versionMajor);
    xml.integer("versionMinor", spec.versionMinor);
    // When this is off, the scans leave no trace in the XML and records and layouts are not read.
    // When it is on with no scans, an empty data3D is written.
    if (spec.writeData3D) {
        xml.open("data3D", "Vector", " allowHeterogeneousChildren=\"1\"");
        xml.raw("\n");
        for (std::size_t i = 0; i < spec.scans.size(); ++i) {
            writeScanXml(xml, spec.scans[i], records[i], layouts[i]);
        }
        xml.close("data3D");
    }
    xml.raw("<images2D type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n");
    xml.raw(spec.extraRootXml);
    xml.raw("</e57Root>\n");
    return xml.text();
}

} // namespace e57::testing
