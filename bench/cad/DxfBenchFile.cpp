/*
 * Generates the benchmark's drawing as one string, writes it to a temporary file and describes it
 * by path, size and entity count. The first call of DxfBenchFile does this work, and later calls
 * return the same description. A static owner ties the file's life to the process.
 */
#include "bench/cad/DxfBenchFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace CadBench {

namespace {

constexpr std::size_t kEntities = 1000000;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

BenchFile writeFile() {
    BenchFile file;
    // The process id keeps benchmarks running at the same time from overwriting each other's file.
    file.path = "/tmp/tvx-cad-bench-" + std::to_string(::getpid()) + ".dxf";
    file.entities = kEntities;
    std::mt19937_64 random(20261217); // fixed seed: the same drawing every run
    std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0), radius(1.0, 500.0), angle(0.0, 360.0);
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (std::size_t i = 0; i < kEntities; ++i) {
        const std::string layer = "Layer" + std::to_string(i % 8);
        // Even indices give lines and odd ones arcs, 500,000 of each. Index 8, for example, is a
        // line on Layer0 with colour 8 % 7 + 1 = 2.
        if (i % 2 == 0) {
            text += "0\nLINE\n8\n" + layer + "\n62\n" + std::to_string(i % 7 + 1) + "\n10\n" +
                    number(coordinate(random)) + "\n20\n" + number(coordinate(random)) + "\n30\n" +
                    number(coordinate(random)) + "\n11\n" + number(coordinate(random)) + "\n21\n" +
                    number(coordinate(random)) + "\n31\n" + number(coordinate(random)) + "\n";
        } else {
            text += "0\nARC\n8\n" + layer + "\n10\n" + number(coordinate(random)) + "\n20\n" +
                    number(coordinate(random)) + "\n30\n0.0\n40\n" + number(radius(random)) + "\n50\n" +
                    number(angle(random)) + "\n51\n" + number(angle(random)) + "\n";
        }
    }
    text += "0\nENDSEC\n0\nEOF\n";
    // The temporary stream closes at the end of this statement, so the data is flushed before the
    // path is handed out. Binary mode keeps the size on disk equal to text.size().
    std::ofstream(file.path, std::ios::binary) << text;
    file.bytes = text.size();
    return file;
}

struct Owner {
    BenchFile file = writeFile();
    ~Owner() { std::remove(file.path.c_str()); }
};

} // namespace

const BenchFile& DxfBenchFile() {
    static const Owner owner;
    return owner.file;
}

} // namespace CadBench
