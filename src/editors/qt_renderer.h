#pragma once
// The one painter of drawing commands: a DrawList is painted into an image through the
// user coordinate system of the surface (Y up when the height is negative).
#include <QColor>
#include <QFont>
#include <QImage>
#include <cstddef>
#include <memory>

#include "editors/drawing.h"

namespace editors {

QColor ToQColor(Color color);

// The texts a surface has laid out, kept from one painting to the next. A numbered mesh
// holds thousands of texts that differ only in where they stand; each distinct text (in its
// size and weight) is shaped once, and later paintings only place its glyphs, on exactly the
// pixels the painter's own text drawing lights. A painting in another font starts afresh.
class TextLayoutCache {
 public:
  TextLayoutCache();
  ~TextLayoutCache();
  TextLayoutCache(const TextLayoutCache&) = delete;
  TextLayoutCache& operator=(const TextLayoutCache&) = delete;

  // Distinct texts laid out so far.
  std::size_t Size() const;

 private:
  struct Store;
  friend void RenderDrawList(QImage&, const DrawList&, UserScale&, const QFont&, TextLayoutCache&);
  friend void RenderDrawList(QImage&, const DrawList&, UserScale&, const QFont&);
  std::unique_ptr<Store> store_;
};

// Paints `list` into `image`. A list that clears fills the image with its background
// first; a list that sets a scale makes it the surface's scale (`scale` is updated).
// Without a usable scale only the clearing takes place. Texts use `font` unless a
// command gives its own size. What would not show is passed over: a text wholly outside the
// image, and where a list holds opaque texts, any command that the opaque boxes after it
// paint over entirely. A surface that paints again and again keeps its `texts` for the next
// painting; one painted once draws its texts with the painter itself.
void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font, TextLayoutCache& texts);
void RenderDrawList(QImage& image, const DrawList& list, UserScale& scale, const QFont& font);

}  // namespace editors
