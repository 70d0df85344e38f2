// The component container a form owns for its designer-made components; disposing it disposes them.
// The forms here make none, so it only records that it was disposed.
#pragma once

namespace System::ComponentModel {

class Container {
public:
    void Dispose() { m_disposed = true; }
    bool IsDisposed() const { return m_disposed; }

private:
    bool m_disposed = false;
};

} // namespace System::ComponentModel
