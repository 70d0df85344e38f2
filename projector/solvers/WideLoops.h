// Functions whose long loops are worth building twice: TVX_WIDE_BUILD marks a wrapper that is built
// for processors with AVX2, with everything it calls inlined, and the caller takes it where
// HasWideVectors(). Both builds give each element the same operations in the same order (no fused
// multiply-add, no reassociation), so they give the same bits.
#pragma once

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#define TVX_WIDE_BUILD [[gnu::target("avx2"), gnu::flatten]]
#else
#define TVX_WIDE_BUILD [[gnu::flatten]]
#endif

namespace Quorix::Device::Projector::Solvers {

// Four doubles for the loops' own blocks: one register in the wide builds, two in the plain ones.
using Lanes = double __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void LoadLanes(Lanes& lanes, const double* values) {
    __builtin_memcpy(&lanes, values, sizeof lanes);
}

[[gnu::always_inline]] inline void StoreLanes(double* values, const Lanes& lanes) {
    __builtin_memcpy(values, &lanes, sizeof lanes);
}

// For tests: false makes every caller take the plain builds.
inline std::atomic<bool> g_wideBuildsAllowed{true};

// Whether the processor runs the wide builds (asked once) and they are allowed.
inline bool HasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has && g_wideBuildsAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

} // namespace Quorix::Device::Projector::Solvers
