# CMake generated Testfile for 
# Source directory: /work/wt/probe/clipboard
# Build directory: /work/wt/probe/build-nat/clipboard
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("x11")
subdirs("wayland")
