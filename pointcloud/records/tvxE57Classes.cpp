// The class records of every registered point-cloud record, kept in one file on purpose: any
// program that uses one record class links this file, and with it the registration of all nine,
// so that an archive can create each of them by name.
#include "pointcloud/records/tvxE57DataHeader.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "pointcloud/records/tvxE57FileSchema.h"
#include "pointcloud/records/tvxE57PointBlock.h"
#include "pointcloud/records/tvxE57PointCloud.h"
#include "pointcloud/records/tvxE57PointGroup.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/records/tvxE57SocketAddress.h"
#include "pointcloud/records/tvxE57UserName.h"

IMPLEMENT_SERIAL(tvxE57DataHeader, CObject, 0)
IMPLEMENT_SERIAL(tvxE57FileNames, CObject, 0)
IMPLEMENT_SERIAL(tvxE57FileSchema, CObject, 0)
IMPLEMENT_SERIAL(tvxE57PointBlock, CObject, 0)
IMPLEMENT_SERIAL(tvxE57PointCloud, CObject, 0)
IMPLEMENT_SERIAL(tvxE57PointGroup, CObject, 0)
IMPLEMENT_SERIAL(tvxE57QuickHeader, CObject, 0)
IMPLEMENT_SERIAL(tvxE57SocketAddress, CObject, 0)
IMPLEMENT_SERIAL(tvxE57UserName, CObject, 0)
