/*
 * Turns a colour function into an RGB raster on several threads, then reduces that raster to
 * palette indices. The palette is either already in the output image or picked by splitting the
 * picture's pixels into boxes of similar colour and averaging each box. Mapping needs the palette
 * filled in first, and the result does not depend on the number of threads.
 */
#include "tools/art/raster.h"

#include <algorithm>
#include <array>
#include <thread>

namespace art {

RgbImage render(int width, int height, int samples, const std::function<Color(Vec2)>& shade) {
  RgbImage image(width, height);
  // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of one
  // worker.
  const unsigned workers = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      // Worker w takes rows w, w + workers and so on, so no two threads write the same pixel and
      // no lock is needed. `shade` runs on all of them at once and must not change shared state.
      for (int y = int(w); y < height; y += int(workers)) {
        for (int x = 0; x < width; ++x) {
          Color sum;
          for (int sy = 0; sy < samples; ++sy)
            for (int sx = 0; sx < samples; ++sx)
              sum = sum + shade({x + (sx + 0.5) / samples, y + (sy + 0.5) / samples});
          sum = sum * (1.0 / (samples * samples));
          auto channel = [](double v) { return uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); };
          image.at(x, y) = {channel(sum.r), channel(sum.g), channel(sum.b)};
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  return image;
}

std::vector<Rgb> median_cut(const RgbImage& image, int count) {
  struct Box {
    std::vector<Rgb> colours;
  };
  std::vector<Box> boxes(1);
  boxes[0].colours = image.pixels;
  auto spread = [](const Box& b, int& channel) {
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (const Rgb& c : b.colours) {
      const int v[3] = {c.r, c.g, c.b};
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
      if (hi[i] - lo[i] > hi[best] - lo[best]) best = i;
    channel = best;
    return hi[best] - lo[best];
  };
  while (int(boxes.size()) < count) {
    // Split the box whose widest channel, weighted by its population, is largest.
    int pick = -1, channel = 0;
    double best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      int ch = 0;
      const int s = spread(boxes[i], ch);
      const double score = double(s) * std::sqrt(double(boxes[i].colours.size()));
      // A box of one colour has spread 0 and is never picked; on equal scores the earlier box
      // wins, which keeps the result repeatable.
      if (s > 0 && score > best) best = score, pick = int(i), channel = ch;
    }
    if (pick < 0) break;
    auto& cs = boxes[pick].colours;
    auto key = [channel](const Rgb& c) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; };
    std::stable_sort(cs.begin(), cs.end(), [&](const Rgb& a, const Rgb& b) { return key(a) < key(b); });
    Box upper;
    // A picked box has at least two different colours, so neither half is empty: 5 pixels split
    // into 2 and 3.
    upper.colours.assign(cs.begin() + cs.size() / 2, cs.end());
    cs.resize(cs.size() / 2);
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> palette;
  for (const Box& b : boxes) {
    double r = 0, g = 0, bl = 0;
    for (const Rgb& c : b.colours) r += c.r, g += c.g, bl += c.b;
    const double n = double(b.colours.size());
    palette.push_back({uint8_t(r / n + 0.5), uint8_t(g / n + 0.5), uint8_t(bl / n + 0.5)});
  }
  return palette;
}

void map_to_palette(const RgbImage& image, IndexedImage& out, int usable) {
  // Nearest entries are remembered per exact colour: pictures repeat colours a lot.
  std::vector<int16_t> cache(size_t{1} << 24, -1);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.pixels[size_t(y) * image.width + x];
      const size_t k = (size_t(c.r) << 16) | (size_t(c.g) << 8) | c.b;
      if (cache[k] < 0) {
        int best = 0;
        long best_d = -1;
        for (int i = 0; i < usable; ++i) {
          const Rgb& p = out.palette[i];
          const long dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
          const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
          // The strict comparison gives ties to the lowest index.
          if (best_d < 0 || d < best_d) best_d = d, best = i;
        }
        cache[k] = int16_t(best);
      }
      out.at(x, y) = uint8_t(cache[k]);
    }
  }
}

// `colours` may be at most 255, because index 0 of the 256 entries is taken by the background.
IndexedImage index_by_median_cut(const RgbImage& image, Rgb background, int colours) {
  IndexedImage out(image.width, image.height, 8);
  const std::vector<Rgb> chosen = median_cut(image, colours);
  out.palette[0] = background;
  for (size_t i = 0; i < chosen.size(); ++i) out.palette[i + 1] = chosen[i];
  map_to_palette(image, out, int(chosen.size()) + 1);
  return out;
}

}  // namespace art
