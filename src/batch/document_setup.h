// What a worker process sets up once, before its first document.
#pragma once

namespace bp::batch {

// Fonts measured, captions of every template measured and pictures decoded:
// the documents find them ready.
void warmUpDocuments();

}  // namespace bp::batch
