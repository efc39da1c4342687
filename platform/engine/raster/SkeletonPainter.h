#pragma once
// Skeleton nodes on the software back end: the current skin's picture over the node's content
// rectangle, placed by the node's own transform and then by the root pose of its current entries
// (offset, turn and scale about the rectangle's middle; the pose's opacity times the node's). A
// skin with no picture paints nothing; a picture with no pixels paints the placeholder.
namespace engine {

class Rasterizer;

void addSkeletonPainter(Rasterizer* raster);

}  // namespace engine
