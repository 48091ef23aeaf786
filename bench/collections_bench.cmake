fm_bench(collections_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/collections_bench.cpp DEPS VnxUtil)
