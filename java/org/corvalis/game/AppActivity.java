package org.corvalis.game;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;

/**
 * The desktop host activity: the static methods the native game calls. Each call is logged
 * through the native platform log; the prompt and the share then hand over to the native side,
 * which asks the player (in a window) or records the share.
 */
public final class AppActivity {
    private static final byte[] PNG_SIGNATURE = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    private static volatile String filesDir = "";

    private AppActivity() {}

    /** The folder the game writes its files to; the shared image is looked for there. */
    static void setFilesDir(String dir) {
        filesDir = dir == null ? "" : dir;
    }

    private static native void log(String text);
    private static native void showExitPrompt();
    private static native void shareImage(String path);

    /** The exit prompt, asked for by the back key on the title. */
    public static void popup1() {
        log("popup1: exit prompt");
        showExitPrompt();
    }

    /** Shares the image of that name in the files folder, if it is a PNG there. */
    public static void ShareImageAndroidJNI(String name) {
        if (name == null || name.isEmpty()) {
            log("ShareImageAndroidJNI: no image name");
            return;
        }
        // The name stays a file name: it is never handed to a shell or a command.
        File file = new File(filesDir, name);
        String path = file.getPath();
        if (!file.isFile()) {
            log("ShareImageAndroidJNI: no such file: " + path);
            return;
        }
        if (!isPng(file)) {
            log("ShareImageAndroidJNI: not a PNG image: " + path);
            return;
        }
        log("ShareImageAndroidJNI: sharing " + path);
        shareImage(path);
    }

    private static boolean isPng(File file) {
        byte[] head = new byte[PNG_SIGNATURE.length];
        try (InputStream in = new FileInputStream(file)) {
            int n = 0;
            while (n < head.length) {
                int r = in.read(head, n, head.length - n);
                if (r < 0) return false;
                n += r;
            }
        } catch (IOException e) {
            log("ShareImageAndroidJNI: cannot read " + file.getPath() + ": " + e);
            return false;
        }
        return Arrays.equals(head, PNG_SIGNATURE);
    }
}
