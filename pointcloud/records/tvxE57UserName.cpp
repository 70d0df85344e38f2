#include "tvxE57UserName.h"

#include "Exchange.h"

void tvxE57UserName::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    tvx::Exchange(ar, m_name);
}
