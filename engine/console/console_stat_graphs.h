#pragma once
// The statistics graphs of the overlay: six system graphs in a column at the top right and
// the per-class entity update and render times at the top left.

void RenderStatGraphs();
