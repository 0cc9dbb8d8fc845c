# The wage-document windows on the generated year (5,000 documents, 1,000,000 lines), offscreen:
# the list to its first paint and a search, a 200-line document in the entry window and in the
# posted view, one quick-entry code, 刷新 and 过帐 from the window against the core posting.
add_executable(bench_docwindows ${CMAKE_CURRENT_LIST_DIR}/docwindows_bench.cpp)
target_link_libraries(bench_docwindows PRIVATE gzbenchdata gzui benchmark::benchmark)
gz_warnings(bench_docwindows)
