# CMake generated Testfile for 
# Source directory: /work/wt/probe/app
# Build directory: /work/wt/probe/build-v3/app
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("filter")
