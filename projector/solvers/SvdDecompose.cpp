#include "projector/solvers/Svd.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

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

// The sum of x[k] * y[k] for k = first .. last - 1, in that order.
double dot(const double* x, const double* y, int first, int last) {
    double sum = 0.0;
    for (int k = first; k < last; ++k) {
        sum += x[k] * y[k];
    }
    return sum;
}

// y[k] += factor * x[k] for k = first .. last - 1.
void addScaled(double* y, const double* x, double factor, int first, int last) {
    for (int k = first; k < last; ++k) {
        y[k] += factor * x[k];
    }
}

// For each column j = from .. columns - 1 in turn: column j += scaleOf(j, dot(x, column j over
// dotFirst .. rows - 1)) * x over addFirst .. rows - 1. Column j's update leaves the other columns'
// products alone, so two columns go through the rows together.
template <class Scale>
void addProjections(const Columns& a, const double* x, int from, int columns, int dotFirst, int addFirst,
                    int rows, Scale scaleOf) {
    int j = from;
    for (; j + 1 < columns; j += 2) {
        double* const y0 = a[j];
        double* const y1 = a[j + 1];
        double sum0 = 0.0;
        double sum1 = 0.0;
        for (int k = dotFirst; k < rows; ++k) {
            sum0 += x[k] * y0[k];
            sum1 += x[k] * y1[k];
        }
        const double factor0 = scaleOf(sum0);
        const double factor1 = scaleOf(sum1);
        for (int k = addFirst; k < rows; ++k) {
            y0[k] += factor0 * x[k];
            y1[k] += factor1 * x[k];
        }
    }
    if (j < columns) {
        double* const y = a[j];
        addScaled(y, x, scaleOf(dot(x, y, dotFirst, rows)), addFirst, rows);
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
// is negligible; false when the kMaxTests-th test still finds no split.
bool diagonalise(const Columns& a, int rows, int columns, double* w, double* e, const Columns& v,
                 double norm) {
    const double negligible = kNegligible * norm;
    for (int k = columns - 1; k >= 0; --k) {
        for (int test = 1;; ++test) {
            // Look for a split: a negligible e[l] (e[0] always is) or a negligible w[l - 1].
            bool cancel = true;
            int l = k;
            for (; l >= 0; --l) {
                // At l = 0 the split is certain; a norm that is not a number must not run past it.
                if (l == 0 || std::fabs(e[l]) <= negligible) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[l - 1]) <= negligible) {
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
                    if (std::fabs(f) <= negligible) {
                        break;
                    }
                    const double g = w[i];
                    double h = hypotenuse(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    rotate(a[nm], a[i], rows, c, s);
                }
            }
            double z = w[k];
            if (l == k) {
                // Converged: make the singular value non-negative.
                if (z < 0.0) {
                    w[k] = -z;
                    double* const vk = v[k];
                    for (int j = 0; j < columns; ++j) {
                        vk[j] = -vk[j];
                    }
                }
                break;
            }
            if (test == kMaxTests) {
                return false;
            }
            // Shift from the bottom 2 x 2 minor.
            double x = w[l];
            const int nm = k - 1;
            double y = w[nm];
            double g = e[nm];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hypotenuse(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
            // Next QR transformation.
            double c = 1.0;
            double s = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = hypotenuse(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                rotate(v[j], v[i], columns, c, s);
                z = hypotenuse(f, h);
                w[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotate(a[j], a[i], rows, c, s);
            }
            e[l] = 0.0;
            e[k] = f;
            w[k] = x;
        }
    }
    return true;
}

// The decomposition, built twice (see SvdDecompose).
BOOL decompose(double** a, int rows, int columns, double* w, double** v) {
    if (rows < 1 || columns < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto r = static_cast<std::size_t>(rows);
    const auto c = static_cast<std::size_t>(columns);
    // e (columns), one sum per row, then a and v by columns.
    const std::unique_ptr<double[]> work(new (std::nothrow) double[c + r + r * c + c * c]);
    if (work == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    double* const e = work.get();
    double* const sums = e + c;
    const Columns u(sums + r, rows);
    const Columns vc(sums + r + r * c, columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            u(i, j) = a[i][j];
        }
    }
    const double norm = bidiagonalise(u, rows, columns, w, e, sums);
    accumulateRight(u, columns, e, vc);
    accumulateLeft(u, rows, columns, w);
    const bool converged = diagonalise(u, rows, columns, w, e, vc, norm);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            a[i][j] = u(i, j);
        }
    }
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < columns; ++j) {
            v[i][j] = vc(i, j);
        }
    }
    if (!converged) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return FALSE;
    }
    return TRUE;
}

TVX_WIDE_BUILD BOOL decomposeWide(double** a, int rows, int columns, double* w, double** v) {
    return decompose(a, rows, columns, w, v);
}

} // namespace

BOOL SvdDecompose(double** a, int rows, int columns, double* w, double** v) {
    return HasWideVectors() ? decomposeWide(a, rows, columns, w, v) : decompose(a, rows, columns, w, v);
}

} // namespace Quorix::Device::Projector::Solvers
