// The E57 reader: the read-only subset of the E57 library's API (namespace e57) that the point-cloud
// converter calls, written from the ASTM E2807 format. Include this header for all of it.
#pragma once

#include "CompressedVectorNode.h"
#include "CompressedVectorReader.h"
#include "E57Exception.h"
#include "E57Types.h"
#include "FloatNode.h"
#include "ImageFile.h"
#include "IntegerNode.h"
#include "Node.h"
#include "ScaledIntegerNode.h"
#include "SourceDestBuffer.h"
#include "StringNode.h"
#include "StructureNode.h"
#include "VectorNode.h"
