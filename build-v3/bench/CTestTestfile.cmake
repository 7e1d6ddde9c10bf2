# CMake generated Testfile for 
# Source directory: /work/wt/probe/bench
# Build directory: /work/wt/probe/build-v3/bench
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
