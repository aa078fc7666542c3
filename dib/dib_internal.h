#pragma once
// For tests of image loading: back to the values at program start.

void ResetImageLoadingStateForTest();
