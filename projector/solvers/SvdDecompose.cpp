#include "projector/solvers/Svd.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>

namespace Quorix::Device::Projector::Solvers {

namespace {

// Off-diagonal elements and cancellations below this fraction of the matrix norm count as zero.
constexpr double kNegligible = 1e-32;
// Convergence tests per singular value before the decomposition gives up.
constexpr int kMaxTests = 30;

// A matrix stored column by column: the decomposition's long loops run down columns, which are then
// contiguous (the caller's row-pointer matrices are copied in and out). Every element takes the same
// operations in the same order as in the row-by-row form; only the storage differs.
class Columns {
public:
    Columns(double* data, int rows) : m_data(data), m_rows(static_cast<std::size_t>(rows)) {}
    double* operator[](int column) const { return m_data + static_cast<std::size_t>(column) * m_rows; }
    double& operator()(int row, int column) const { return (*this)[column][row]; }

private:
    double* m_data;
    std::size_t m_rows;
};

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double hypotenuse(double a, double b) {
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB) {
        const double r = absB / absA;
        return absA * std::sqrt(1.0 + r * r);
    }
    if (absB == 0.0) {
        return 0.0;
    }
    const double r = absA / absB;
    return absB * std::sqrt(1.0 + r * r);
}

// |a| with the sign of b (b = 0 counts as positive).
double withSignOf(double a, double b) {
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// Plane rotation of the columns x and y (never the same) of length rows.
void rotate(double* __restrict x, double* __restrict y, int rows, double c, double s) {
    for (int r = 0; r < rows; ++r) {
        const double p = x[r];
        const double q = y[r];
        x[r] = p * c + q * s;
        y[r] = q * c - p * s;
    }
}

// y[k] += factor * x[k] for k = first .. last - 1.
void addScaled(double* y, const double* x, double factor, int first, int last) {
    for (int k = first; k < last; ++k) {
        y[k] += factor * x[k];
    }
}

// The sums of x[k] * column[k] over k = first .. rows - 1 of up to kBlocks * 4 columns, each in row
// order: one chain per column, all going through the rows together (the processor adds as many at
// once as it has adders, each waiting on its own last sum). Lanes past the columns repeat the last.
template <int kBlocks>
void dotsOf(const Columns& a, const double* x, int from, int columns, int first, int rows, double* sums) {
    const double* y[kBlocks * 4];
    for (int l = 0; l < kBlocks * 4; ++l) {
        y[l] = a[std::min(from + l, columns - 1)];
    }
    Lanes total[kBlocks] = {};
    for (int k = first; k < rows; ++k) {
        for (int b = 0; b < kBlocks; ++b) {
            const Lanes column = {y[4 * b][k], y[4 * b + 1][k], y[4 * b + 2][k], y[4 * b + 3][k]};
            total[b] += x[k] * column;
        }
    }
    for (int l = 0; l < std::min(kBlocks * 4, columns - from); ++l) {
        sums[l] = total[l / 4][l % 4];
    }
}

// For each column j = from .. columns - 1: column j += scaleOf(the sum of x[k] * column j[k] over
// k = dotFirst .. rows - 1) * x over addFirst .. rows - 1. Column j's update leaves the other columns'
// products alone, so that the dot products of eight columns go through the rows together.
template <class Scale>
void addProjections(const Columns& a, const double* x, int from, int columns, int dotFirst, int addFirst,
                    int rows, Scale scaleOf) {
    constexpr int kChains = 8;
    for (int j = from; j < columns; j += kChains) {
        double sums[kChains];
        if (columns - j > kChains / 2) {
            dotsOf<2>(a, x, j, columns, dotFirst, rows, sums);
        } else {
            dotsOf<1>(a, x, j, columns, dotFirst, rows, sums);
        }
        for (int c = j; c < std::min(j + kChains, columns); ++c) {
            addScaled(a[c], x, scaleOf(sums[c - j]), addFirst, rows);
        }
    }
}

// Householder reduction to bidiagonal form: w the diagonal, e the superdiagonal (e[0] = 0); the
// Householder vectors stay in a. sums holds one value per row. Returns the norm estimate
// max(|w[i]| + |e[i]|).
double bidiagonalise(const Columns& a, int rows, int columns, double* w, double* e, double* sums) {
    double g = 0.0;
    double scale = 0.0;
    double norm = 0.0;
    for (int i = 0; i < columns; ++i) {
        const int l = i + 1;
        e[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        if (i < rows) {
            double* const ai = a[i];
            for (int k = i; k < rows; ++k) {
                scale += std::fabs(ai[k]);
            }
            if (scale != 0.0) {
                double s = 0.0;
                for (int k = i; k < rows; ++k) {
                    ai[k] /= scale;
                    s += ai[k] * ai[k];
                }
                const double f = ai[i];
                g = -withSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                ai[i] = f - g;
                addProjections(a, ai, l, columns, i, i, rows, [h](double sum) { return sum / h; });
                for (int k = i; k < rows; ++k) {
                    ai[k] *= scale;
                }
            }
        }
        w[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        if (i < rows && i != columns - 1) {
            for (int k = l; k < columns; ++k) {
                scale += std::fabs(a(i, k));
            }
            if (scale != 0.0) {
                double s = 0.0;
                for (int k = l; k < columns; ++k) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                const double f = a(i, l);
                g = -withSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a(i, l) = f - g;
                for (int k = l; k < columns; ++k) {
                    e[k] = a(i, k) / h;
                }
                // Row j's sum of a[j][k] * a[i][k] over k, for all rows j below i at once, then the
                // updates a[j][k] += sum * e[k]; row i itself takes no update.
                for (int j = l; j < rows; ++j) {
                    sums[j] = 0.0;
                }
                for (int k = l; k < columns; ++k) {
                    const double aik = a(i, k);
                    const double* const ak = a[k];
                    for (int j = l; j < rows; ++j) {
                        sums[j] += ak[j] * aik;
                    }
                }
                for (int k = l; k < columns; ++k) {
                    const double ek = e[k];
                    double* const ak = a[k];
                    for (int j = l; j < rows; ++j) {
                        ak[j] += sums[j] * ek;
                    }
                }
                for (int k = l; k < columns; ++k) {
                    a(i, k) *= scale;
                }
            }
        }
        norm = std::max(norm, std::fabs(w[i]) + std::fabs(e[i]));
    }
    return norm;
}

// V from the right-hand Householder vectors in the rows of a.
void accumulateRight(const Columns& a, int columns, const double* e, const Columns& v) {
    double g = 0.0;
    int l = columns;
    for (int i = columns - 1; i >= 0; --i) {
        if (i < columns - 1) {
            if (g != 0.0) {
                double* const vi = v[i];
                for (int j = l; j < columns; ++j) {
                    // Two divisions keep a possible underflow away.
                    vi[j] = (a(i, j) / a(i, l)) / g;
                }
                for (int j = l; j < columns; ++j) {
                    double* const vj = v[j];
                    double s = 0.0;
                    for (int k = l; k < columns; ++k) {
                        s += a(i, k) * vj[k];
                    }
                    addScaled(vj, vi, s, l, columns);
                }
            }
            for (int j = l; j < columns; ++j) {
                v(i, j) = 0.0;
                v(j, i) = 0.0;
            }
        }
        v(i, i) = 1.0;
        g = e[i];
        l = i;
    }
}

// U in place of a from the left-hand Householder vectors in its columns.
void accumulateLeft(const Columns& a, int rows, int columns, const double* w) {
    for (int i = std::min(rows, columns) - 1; i >= 0; --i) {
        const int l = i + 1;
        double* const ai = a[i];
        double g = w[i];
        for (int j = l; j < columns; ++j) {
            a(i, j) = 0.0;
        }
        if (g != 0.0) {
            g = 1.0 / g;
            const double diagonal = ai[i];
            addProjections(a, ai, l, columns, l, i, rows,
                           [diagonal, g](double sum) { return (sum / diagonal) * g; });
            for (int j = i; j < rows; ++j) {
                ai[j] *= g;
            }
        } else {
            for (int j = i; j < rows; ++j) {
                ai[j] = 0.0;
            }
        }
        ai[i] += 1.0;
    }
}

// Implicit-shift QR on the bidiagonal (w, e) until every superdiagonal element of singular value k
// is negligible, a piece at a time: each Step does a split search with the shift of the next sweep, or
// one rotation of the running sweep. The pieces depend on each other through a chain of divisions and
// square roots, so that two decompositions taking turns keep the processor busy with both.
class Diagonalisation {
public:
    Diagonalisation(const Columns& a, int rows, int columns, double* w, double* e, const Columns& v,
                    double norm)
        : m_a(a), m_v(v), m_w(w), m_e(e), m_rows(rows), m_columns(columns), m_negligible(kNegligible * norm),
          m_k(columns - 1) {}

    // False when the work is done: every singular value converged, or one's kMaxTests-th test still
    // found no split (Converged then says false).
    bool Step() {
        if (m_k < 0 || m_failed) {
            return false;
        }
        if (m_j > m_nm) {
            startSweep();
        } else {
            rotateOnce();
        }
        return true;
    }

    bool Converged() const { return !m_failed; }

private:
    // The split search of the next test of singular value k, then the convergence or the shift.
    void startSweep() {
        double* const w = m_w;
        double* const e = m_e;
        const int k = m_k;
        // Look for a split: a negligible e[l] (e[0] always is) or a negligible w[l - 1].
        bool cancel = true;
        int l = k;
        for (; l >= 0; --l) {
            // At l = 0 the split is certain; a norm that is not a number must not run past it.
            if (l == 0 || std::fabs(e[l]) <= m_negligible) {
                cancel = false;
                break;
            }
            if (std::fabs(w[l - 1]) <= m_negligible) {
                break;
            }
        }
        if (cancel) {
            // w[l - 1] is negligible: cancel e[l] by rotations from the left.
            const int nm = l - 1;
            double c = 0.0;
            double s = 1.0;
            for (int i = l; i <= k; ++i) {
                const double f = s * e[i];
                e[i] = c * e[i];
                if (std::fabs(f) <= m_negligible) {
                    break;
                }
                const double g = w[i];
                double h = hypotenuse(f, g);
                w[i] = h;
                h = 1.0 / h;
                c = g * h;
                s = -f * h;
                rotate(m_a[nm], m_a[i], m_rows, c, s);
            }
        }
        const double z = w[k];
        if (l == k) {
            // Converged: make the singular value non-negative.
            if (z < 0.0) {
                w[k] = -z;
                double* const vk = m_v[k];
                for (int j = 0; j < m_columns; ++j) {
                    vk[j] = -vk[j];
                }
            }
            --m_k;
            m_test = 1;
            return;
        }
        if (m_test == kMaxTests) {
            m_failed = true;
            return;
        }
        // Shift from the bottom 2 x 2 minor.
        const double x = w[l];
        const int nm = k - 1;
        const double y = w[nm];
        double g = e[nm];
        const double h = e[k];
        double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
        g = hypotenuse(f, 1.0);
        f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
        m_l = l;
        m_nm = nm;
        m_j = l;
        m_c = 1.0;
        m_s = 1.0;
        m_f = f;
        m_x = x;
    }

    // Rotation j of the running sweep; the last one closes it.
    void rotateOnce() {
        double* const w = m_w;
        double* const e = m_e;
        const int j = m_j;
        const int i = j + 1;
        double c = m_c;
        double s = m_s;
        double f = m_f;
        double x = m_x;
        double g = e[i];
        double y = w[i];
        double h = s * g;
        g = c * g;
        double z = hypotenuse(f, h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        rotate(m_v[j], m_v[i], m_columns, c, s);
        z = hypotenuse(f, h);
        w[j] = z;
        if (z != 0.0) {
            z = 1.0 / z;
            c = f * z;
            s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate(m_a[j], m_a[i], m_rows, c, s);
        m_c = c;
        m_s = s;
        m_f = f;
        m_x = x;
        m_j = i;
        if (i > m_nm) {
            e[m_l] = 0.0;
            e[m_k] = f;
            w[m_k] = x;
            ++m_test;
        }
    }

    Columns m_a;
    Columns m_v;
    double* m_w;
    double* m_e;
    int m_rows;
    int m_columns;
    double m_negligible;
    // The singular value k under test, its test count, the running sweep's range l .. nm and next
    // rotation j (past nm: no sweep running) with its carried values.
    int m_k;
    int m_test = 1;
    int m_l = 0;
    int m_nm = -1;
    int m_j = 0;
    double m_c = 0.0;
    double m_s = 0.0;
    double m_f = 0.0;
    double m_x = 0.0;
    bool m_failed = false;
};

// One decomposition: the caller's matrix copied in by columns, reduced to bidiagonal form with U and V
// accumulated, diagonalised, and copied back.
class Decomposition {
public:
    Decomposition(double** a, int rows, int columns, double* w, double** v)
        : m_a(a), m_v(v), m_w(w), m_rows(rows), m_columns(columns) {}

    // Everything before the QR phase; false with the last error set for sizes below 1 or no storage.
    bool Reduce() {
        if (m_rows < 1 || m_columns < 1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        const auto r = static_cast<std::size_t>(m_rows);
        const auto c = static_cast<std::size_t>(m_columns);
        // e (columns), one sum per row, then a and v by columns.
        m_work.reset(new (std::nothrow) double[c + r + r * c + c * c]);
        if (m_work == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        double* const e = m_work.get();
        double* const sums = e + c;
        m_u = Columns(sums + r, m_rows);
        m_vc = Columns(sums + r + r * c, m_columns);
        for (int i = 0; i < m_rows; ++i) {
            for (int j = 0; j < m_columns; ++j) {
                m_u(i, j) = m_a[i][j];
            }
        }
        const double norm = bidiagonalise(m_u, m_rows, m_columns, m_w, e, sums);
        accumulateRight(m_u, m_columns, e, m_vc);
        accumulateLeft(m_u, m_rows, m_columns, m_w);
        m_qr.emplace(m_u, m_rows, m_columns, m_w, e, m_vc, norm);
        return true;
    }

    // The QR phase, after Reduce.
    Diagonalisation& Qr() { return *m_qr; }

    // U and V back to the caller's matrices; FALSE with last error 1003 when the QR phase gave up.
    BOOL Finish() {
        for (int i = 0; i < m_rows; ++i) {
            for (int j = 0; j < m_columns; ++j) {
                m_a[i][j] = m_u(i, j);
            }
        }
        for (int i = 0; i < m_columns; ++i) {
            for (int j = 0; j < m_columns; ++j) {
                m_v[i][j] = m_vc(i, j);
            }
        }
        if (!m_qr->Converged()) {
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        return TRUE;
    }

private:
    double** m_a;
    double** m_v;
    double* m_w;
    int m_rows;
    int m_columns;
    std::unique_ptr<double[]> m_work;
    Columns m_u{nullptr, 0};
    Columns m_vc{nullptr, 0};
    std::optional<Diagonalisation> m_qr;
};

// The decomposition, built twice (see SvdDecompose).
BOOL decompose(double** a, int rows, int columns, double* w, double** v) {
    Decomposition decomposition(a, rows, columns, w, v);
    if (!decomposition.Reduce()) {
        return FALSE;
    }
    while (decomposition.Qr().Step()) {
    }
    return decomposition.Finish();
}

// Two decompositions whose QR phases take turns, built twice (see SvdDecompose).
BOOL decomposeTogether(const SvdMatrix& first, const SvdMatrix& second) {
    Decomposition one(first.a, first.rows, first.columns, first.w, first.v);
    Decomposition other(second.a, second.rows, second.columns, second.w, second.v);
    if (!one.Reduce() || !other.Reduce()) {
        return FALSE;
    }
    // Both take a step every turn: each waits on its own chain, the other's fills the wait.
    for (bool running = true; running;) {
        const bool oneRuns = one.Qr().Step();
        const bool otherRuns = other.Qr().Step();
        running = oneRuns || otherRuns;
    }
    const BOOL oneDone = one.Finish();
    const BOOL otherDone = other.Finish();
    return oneDone && otherDone;
}

TVX_WIDE_BUILD BOOL decomposeTogetherWide(const SvdMatrix& first, const SvdMatrix& second) {
    return decomposeTogether(first, second);
}

TVX_WIDE_BUILD BOOL decomposeWide(double** a, int rows, int columns, double* w, double** v) {
    return decompose(a, rows, columns, w, v);
}

} // namespace

BOOL SvdDecompose(double** a, int rows, int columns, double* w, double** v) {
    return HasWideVectors() ? decomposeWide(a, rows, columns, w, v) : decompose(a, rows, columns, w, v);
}

BOOL SvdDecomposeTogether(const SvdMatrix& first, const SvdMatrix& second) {
    return HasWideVectors() ? decomposeTogetherWide(first, second) : decomposeTogether(first, second);
}

} // namespace Quorix::Device::Projector::Solvers
