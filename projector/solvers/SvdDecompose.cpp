#include "projector/solvers/Svd.h"

#include "platform/win32/LastError.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace Quorix::Device::Projector::Solvers {

namespace {

// Off-diagonal elements and cancellations below this fraction of the matrix norm count as zero.
constexpr double kNegligible = 1e-32;
// Convergence tests per singular value before the decomposition gives up.
constexpr int kMaxTests = 30;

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

// Plane rotation of columns i and j of the rows x ? matrix m.
void rotateColumns(double** m, int rows, int i, int j, double c, double s) {
    for (int r = 0; r < rows; ++r) {
        const double y = m[r][i];
        const double z = m[r][j];
        m[r][i] = y * c + z * s;
        m[r][j] = z * c - y * s;
    }
}

// Householder reduction to bidiagonal form: w the diagonal, e the superdiagonal (e[0] = 0); the
// Householder vectors stay in a. Returns the norm estimate max(|w[i]| + |e[i]|).
double bidiagonalise(double** a, int rows, int columns, double* w, double* e) {
    double g = 0.0;
    double scale = 0.0;
    double norm = 0.0;
    for (int i = 0; i < columns; ++i) {
        const int l = i + 1;
        e[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        if (i < rows) {
            for (int k = i; k < rows; ++k) {
                scale += std::fabs(a[k][i]);
            }
            if (scale != 0.0) {
                double s = 0.0;
                for (int k = i; k < rows; ++k) {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                const double f = a[i][i];
                g = -withSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][i] = f - g;
                for (int j = l; j < columns; ++j) {
                    double sum = 0.0;
                    for (int k = i; k < rows; ++k) {
                        sum += a[k][i] * a[k][j];
                    }
                    const double factor = sum / h;
                    for (int k = i; k < rows; ++k) {
                        a[k][j] += factor * a[k][i];
                    }
                }
                for (int k = i; k < rows; ++k) {
                    a[k][i] *= scale;
                }
            }
        }
        w[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        if (i < rows && i != columns - 1) {
            for (int k = l; k < columns; ++k) {
                scale += std::fabs(a[i][k]);
            }
            if (scale != 0.0) {
                double s = 0.0;
                for (int k = l; k < columns; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                const double f = a[i][l];
                g = -withSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][l] = f - g;
                for (int k = l; k < columns; ++k) {
                    e[k] = a[i][k] / h;
                }
                for (int j = l; j < rows; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < columns; ++k) {
                        sum += a[j][k] * a[i][k];
                    }
                    for (int k = l; k < columns; ++k) {
                        a[j][k] += sum * e[k];
                    }
                }
                for (int k = l; k < columns; ++k) {
                    a[i][k] *= scale;
                }
            }
        }
        norm = std::max(norm, std::fabs(w[i]) + std::fabs(e[i]));
    }
    return norm;
}

// V from the right-hand Householder vectors in the rows of a.
void accumulateRight(double** a, int columns, const double* e, double** v) {
    double g = 0.0;
    int l = columns;
    for (int i = columns - 1; i >= 0; --i) {
        if (i < columns - 1) {
            if (g != 0.0) {
                for (int j = l; j < columns; ++j) {
                    // Two divisions keep a possible underflow away.
                    v[j][i] = (a[i][j] / a[i][l]) / g;
                }
                for (int j = l; j < columns; ++j) {
                    double s = 0.0;
                    for (int k = l; k < columns; ++k) {
                        s += a[i][k] * v[k][j];
                    }
                    for (int k = l; k < columns; ++k) {
                        v[k][j] += s * v[k][i];
                    }
                }
            }
            for (int j = l; j < columns; ++j) {
                v[i][j] = 0.0;
                v[j][i] = 0.0;
            }
        }
        v[i][i] = 1.0;
        g = e[i];
        l = i;
    }
}

// U in place of a from the left-hand Householder vectors in its columns.
void accumulateLeft(double** a, int rows, int columns, const double* w) {
    for (int i = std::min(rows, columns) - 1; i >= 0; --i) {
        const int l = i + 1;
        double g = w[i];
        for (int j = l; j < columns; ++j) {
            a[i][j] = 0.0;
        }
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < columns; ++j) {
                double s = 0.0;
                for (int k = l; k < rows; ++k) {
                    s += a[k][i] * a[k][j];
                }
                const double f = (s / a[i][i]) * g;
                for (int k = i; k < rows; ++k) {
                    a[k][j] += f * a[k][i];
                }
            }
            for (int j = i; j < rows; ++j) {
                a[j][i] *= g;
            }
        } else {
            for (int j = i; j < rows; ++j) {
                a[j][i] = 0.0;
            }
        }
        a[i][i] += 1.0;
    }
}

// Implicit-shift QR on the bidiagonal (w, e) until every superdiagonal element of singular value k
// is negligible; false when the kMaxTests-th test still finds no split.
bool diagonalise(double** a, int rows, int columns, double* w, double* e, double** v, double norm) {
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
                    rotateColumns(a, rows, nm, i, c, s);
                }
            }
            double z = w[k];
            if (l == k) {
                // Converged: make the singular value non-negative.
                if (z < 0.0) {
                    w[k] = -z;
                    for (int j = 0; j < columns; ++j) {
                        v[j][k] = -v[j][k];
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
                rotateColumns(v, columns, j, i, c, s);
                z = hypotenuse(f, h);
                w[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotateColumns(a, rows, j, i, c, s);
            }
            e[l] = 0.0;
            e[k] = f;
            w[k] = x;
        }
    }
    return true;
}

} // namespace

BOOL SvdDecompose(double** a, int rows, int columns, double* w, double** v) {
    if (rows < 1 || columns < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::unique_ptr<double[]> e(new (std::nothrow) double[static_cast<std::size_t>(columns)]);
    if (e == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    const double norm = bidiagonalise(a, rows, columns, w, e.get());
    accumulateRight(a, columns, e.get(), v);
    accumulateLeft(a, rows, columns, w);
    if (!diagonalise(a, rows, columns, w, e.get(), v, norm)) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return FALSE;
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector::Solvers
