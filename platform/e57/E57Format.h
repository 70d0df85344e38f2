// The E57 reader: the read-only subset of the E57 library's API (namespace e57) that the point-cloud
// converter calls, written from the ASTM E2807 format. Include this header for all of it.
#pragma once

#include "platform/e57/CompressedVectorNode.h"
#include "platform/e57/CompressedVectorReader.h"
#include "platform/e57/E57Exception.h"
#include "platform/e57/E57Types.h"
#include "platform/e57/FloatNode.h"
#include "platform/e57/ImageFile.h"
#include "platform/e57/IntegerNode.h"
#include "platform/e57/Node.h"
#include "platform/e57/ScaledIntegerNode.h"
#include "platform/e57/SourceDestBuffer.h"
#include "platform/e57/StringNode.h"
#include "platform/e57/StructureNode.h"
#include "platform/e57/VectorNode.h"
